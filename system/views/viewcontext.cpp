/*
 * Smooths columns for a view and shows the user why one failed. smoothColumns() takes what it can
 * from the window's share, makes the rest in one runWork() call, and only after that work has
 * ended puts the new ones into the share.
 */
#include "viewcontext.h"

#include "dialogs.h"

#include <algorithm>

void ViewContext::tell(const SmoothedColumn &failed) const
{
    switch (failed.notice()) {
    case SmoothedColumn::Notice::Message:
        dialogs.message(window, failed.message);
        break;
    case SmoothedColumn::Notice::ErrorBox:
        dialogs.error(window, failed.message);
        break;
    case SmoothedColumn::Notice::None:
        break;
    }
}

std::optional<std::vector<ViewContext::SharedColumn>> ViewContext::smoothColumns(
    const std::vector<std::ptrdiff_t> &columns, const SmoothingRequest &request) const
{
    std::vector<SharedColumn> results(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        results[i] = smoothings.find(columns[i], request);
    if (std::all_of(results.begin(), results.end(), [](const SharedColumn &found) { return bool(found); }))
        return results; // nothing to smooth, nothing to cancel
    // A column asked for twice is smoothed once, at its first place.
    const auto firstPlace = [&columns](size_t i) {
        return size_t(std::find(columns.begin(), columns.end(), columns[i]) - columns.begin());
    };
    // The share is the window's: the worker only fills results of its own.
    std::vector<SmoothedColumn> made(columns.size());
    const Table &source = table();
    const bool done = runWork([&](WorkProgress &progress) {
        for (size_t i = 0; i < columns.size(); ++i) {
            // For columns {4, 7, 4} firstPlace(2) is 0, so place 2 is left empty here and filled
            // from place 0 below.
            if (results[i] || firstPlace(i) != i)
                continue;
            smoothColumn(source, columns[i], request, made[i], &progress);
            // The failure stays in made[i]; the loop below stops at this i, before the places that
            // were not worked on.
            if (!made[i].ok())
                return;
        }
    });
    if (!done)
        return std::nullopt;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (results[i])
            continue;
        if (firstPlace(i) != i) {
            // The first place is before i, so this loop has already filled it.
            results[i] = results[firstPlace(i)];
            continue;
        }
        if (!made[i].ok()) {
            // A failed column is returned as the last result but does not join the share.
            results[i] = std::make_shared<const SmoothedColumn>(std::move(made[i]));
            results.resize(i + 1);
            break;
        }
        results[i] = smoothings.share(columns[i], std::move(made[i]));
    }
    return results;
}
