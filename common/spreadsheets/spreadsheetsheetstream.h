#pragma once
#include "spreadsheetsheetcuts.h"
#include "spreadsheetzip.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ZipParts;

// A worksheet part unpacked while its rows are parsed. The part is one
// deflate stream, so it is unpacked on one thread at a time; but its pieces
// (spreadsheetsheetcuts.h) are handed out as soon as each is complete, so
// that the threads parsing them work beside the one unpacking. A thread
// that finds no piece to take unpacks the part meanwhile, when no other
// does, and goes on while others wait for pieces; with none waiting it
// takes the piece it found. So the work needs no thread of its own, and on
// one thread each piece is unpacked just before it is parsed, while its
// bytes are in the cache.
//
//   thread 1: unpack 0 | parse 0                  | unpack 4, 5 ...
//   thread 2: wait     | unpack 1, 2, 3           | parse 3 ...
//   thread 3: wait     | wait | parse 1 ...
//
// The cuts found while unpacking are those that the whole part gives
// (cuts()), as far as the rows go; the caller keeps a piece parsed that way
// only where its bounds are cuts() ones.
class SheetStream
{
public:
    // The part `name` of parts, which must outlive the stream. Throws as
    // ZipParts::read() does when there is no such part.
    SheetStream(const ZipParts &parts, std::string name);
    ~SheetStream();
    SheetStream(const SheetStream &) = delete;
    SheetStream &operator=(const SheetStream &) = delete;

    // More than the number of pieces the part can have.
    size_t maxPieces() const { return m_maxPieces; }

    struct Piece
    {
        size_t index = 0; // from 0, in the order of the part
        std::string_view known; // the part's bytes unpacked so far, past end
        size_t begin = 0;
        size_t end = 0;
        size_t markupFrom = 0; // SheetRowsStart::markupFrom
    };
    // The next piece no thread has taken: of the cuts found while unpacking,
    // and once the part is unpacked, those of cuts() after them (when there
    // are two pieces at least). Waits for one, unpacking meanwhile. nullopt
    // when none is left, or the part has failed to unpack. Any thread.
    std::optional<Piece> takePiece();

    // Unpacks what is left, then throws the errors of ZipParts::read() (a
    // part that does not unpack to its size, or is cut short). Then the
    // functions below may be called.
    void finish();

    // The part as ZipParts::read() and partText() give it: followed by
    // kPartPadding bytes "<".
    std::string_view text() const { return m_text; }
    // Where its rows begin, or none when it is not cut.
    const std::optional<SheetRowsStart> &rowsStart() const { return m_rowsStart; }
    // sheetCuts() of the whole part; empty when it is not cut.
    const std::vector<size_t> &cuts() const { return m_cuts; }

private:
    // Unpacks until a piece more is found or the part ends. Only the thread
    // that m_leading lets in; no exception leaves it (m_failure holds it).
    void unpackPiece();
    // Takes the lead, with m_mutex held (lock), and unpacks while others
    // wait for what it finds.
    void lead(std::unique_lock<std::mutex> &lock);
    void finishWhole();

    const std::string m_name;
    const size_t m_size; // declared
    size_t m_maxPieces = 0;
    std::unique_ptr<unsigned char[]> m_bytes;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Under m_mutex: a thread is unpacking; threads that wait for it; the
    // part is unpacked, or failed; pieces taken; the cuts found so far, the
    // bytes known when the last was found, and where markup declarations
    // are looked for from.
    bool m_leading = false;
    size_t m_waiting = 0;
    bool m_done = false;
    size_t m_taken = 0;
    std::vector<size_t> m_streamedCuts;
    size_t m_published = 0;
    size_t m_markupFrom = 0;

    // Only the thread that unpacks: the inflater, and where the search for
    // the rows' start and the next cut stands.
    std::unique_ptr<ZipPartInflater> m_inflater;
    std::optional<SheetRowsStart> m_streamedStart;
    bool m_streaming = true; // false once the part is to be unpacked whole first
    size_t m_from = 0;
    std::vector<size_t> m_foundCuts;
    std::exception_ptr m_failure;

    // Once done.
    std::string_view m_text;
    std::optional<SheetRowsStart> m_rowsStart;
    std::vector<size_t> m_cuts;
};
