#include "spreadsheetsheetstream.h"

#include "parallelfor.h"
#include "spreadsheetparts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Unpacked in steps of this much, so that a piece is handed out soon after
// its last byte.
constexpr size_t kUnpackStep = size_t(64) << 10;

// Where the rows begin is looked for only in the part's first bytes while it
// is unpacked (each look starts again from its beginning); a part whose rows
// begin later is unpacked whole before its pieces are parsed.
constexpr size_t kRowsStartWithin = size_t(1) << 20;

// Has the kernel fault in the block's pages on every core, a piece each, so
// that the one thread unpacking into it finds them there. Unlike
// prefaultInParallel(), it asks for no huge pages: for a block of a few tens
// of megabytes held for a moment, finding them (compacting memory) took up
// to 80 ms on the shared machine, where the faults on one thread cost 25.
// A hint: a kernel that cannot leaves the pages to the first touch.
void populateInParallel([[maybe_unused]] void *data, [[maybe_unused]] size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr uintptr_t kPage = 4096;
    constexpr uintptr_t kPiece = uintptr_t(4) << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end <= begin)
        return;
    parallelFor(std::ptrdiff_t((end - begin + kPiece - 1) / kPiece), [&](std::ptrdiff_t piece) {
        const uintptr_t from = begin + uintptr_t(piece) * kPiece;
        madvise(reinterpret_cast<void *>(from), std::min(end, from + kPiece) - from, MADV_POPULATE_WRITE);
    });
#endif
}

} // namespace

SheetStream::SheetStream(const ZipParts &parts, std::string name)
    : m_name(std::move(name))
    , m_size([&] {
        const ZipPartPlace *place = parts.place(m_name);
        if (!place)
            ZipParts::throwCannotUnpack(m_name);
        return size_t(place->unpacked);
    }())
{
    // Every piece but the last holds kSheetPieceBytes at least.
    m_maxPieces = m_size / kSheetPieceBytes + 2;
    // Not zeroed, but faulted in on every core: the thread unpacking would
    // otherwise fault in its pages one at a time.
    m_bytes.reset(new unsigned char[m_size + kPartPadding]);
    populateInParallel(m_bytes.get(), m_size + kPartPadding);
    m_streamedCuts.reserve(m_maxPieces + 1);
    m_foundCuts.reserve(2);
    m_inflater = std::make_unique<ZipPartInflater>(parts.bytes(), *parts.place(m_name), m_bytes.get());
}

SheetStream::~SheetStream() = default;

std::optional<SheetStream::Piece> SheetStream::takePiece()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        const size_t index = m_taken;
        if (index + 1 < m_streamedCuts.size()) {
            ++m_taken;
            const auto *known = reinterpret_cast<const char *>(m_bytes.get());
            return Piece{index, std::string_view(known, m_published), m_streamedCuts[index],
                         m_streamedCuts[index + 1], m_markupFrom};
        }
        if (m_done) {
            if (m_failure || m_cuts.size() < 3 || index + 1 >= m_cuts.size())
                return std::nullopt;
            ++m_taken;
            return Piece{index, m_text, m_cuts[index], m_cuts[index + 1], m_rowsStart->markupFrom};
        }
        if (m_leading) {
            ++m_waiting;
            m_changed.wait(lock);
            --m_waiting;
            continue;
        }
        lead(lock);
    }
}

void SheetStream::lead(std::unique_lock<std::mutex> &lock)
{
    m_leading = true;
    do {
        lock.unlock();
        unpackPiece();
        lock.lock();
        // Room for every cut was reserved: nothing here throws, so the
        // threads waiting are always woken.
        if (m_failure) {
            m_streamedCuts.clear();
        } else {
            if (m_streamedStart)
                m_markupFrom = m_streamedStart->markupFrom;
            m_streamedCuts.insert(m_streamedCuts.end(), m_foundCuts.begin(), m_foundCuts.end());
            m_published = m_inflater ? m_inflater->unpacked() : m_size;
        }
        m_foundCuts.clear();
        m_done = !m_inflater;
        if (m_done)
            m_changed.notify_all();
        else
            m_changed.notify_one();
    } while (!m_done && m_waiting > 0);
    m_leading = false;
}

void SheetStream::finish()
{
    std::unique_lock lock(m_mutex);
    while (!m_done) {
        if (m_leading)
            m_changed.wait(lock);
        else
            lead(lock);
    }
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void SheetStream::unpackPiece()
{
    try {
        while (true) {
            if (!m_inflater->unpackMore(kUnpackStep))
                ZipParts::throwCannotUnpack(m_name);
            if (m_inflater->finished()) {
                finishWhole();
                m_inflater.reset();
                return;
            }
            if (!m_streaming)
                continue;
            const std::string_view known(reinterpret_cast<const char *>(m_bytes.get()), m_inflater->unpacked());
            if (!m_streamedStart) {
                const SheetRowsStartSearch search = findSheetRowsStart(known, false);
                if (search.undecided) {
                    m_streaming = known.size() < kRowsStartWithin;
                    continue;
                }
                m_streamedStart = search.start;
                m_streaming = search.start.has_value();
                if (!m_streaming)
                    continue;
                m_foundCuts.push_back(m_streamedStart->rowsBegin);
                m_from = m_streamedStart->rowsBegin + kSheetPieceBytes;
            }
            if (const std::optional<size_t> cut = findRowCut(known, m_from, m_streamedStart->rowTag, false)) {
                m_foundCuts.push_back(*cut);
                m_from = *cut + kSheetPieceBytes;
                return;
            }
        }
    } catch (...) {
        m_failure = std::current_exception();
        m_inflater.reset();
    }
}

void SheetStream::finishWhole()
{
    const size_t length = ZipParts::xmlLength(m_name, m_bytes.get(), m_size);
    std::memset(m_bytes.get() + length, '<', kPartPadding);
    m_text = std::string_view(reinterpret_cast<const char *>(m_bytes.get()), length);
    m_rowsStart = findSheetRowsStart(m_text, true).start;
    if (m_rowsStart)
        m_cuts = sheetCuts(m_text, *m_rowsStart);
}
