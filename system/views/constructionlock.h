#pragma once
#include <cstddef>

class GraphView;
struct ViewContext;

// What a construction of a portrait or of the five schedules takes from the
// rest of the window while it runs: the Construct buttons of all four views,
// Undo and Redo (every view draws from the one extracted column, and another
// construction would replace it) and the Options window's Language group.
class ConstructionLock
{
public:
    ConstructionLock(ViewContext &context, GraphView &owner);

    // Takes them away and remembers the states release() gives back.
    void engage();
    // Gives back the Construct buttons (the Schedule's only while its chart
    // has a free slot) and the Language group; Undo and Redo as engage()
    // found them, unless the Schedule chart was cleared meanwhile. Also ends
    // a construction that never engaged, such as one stopped by a bad column.
    void release();

private:
    ViewContext &m_context;
    GraphView &m_owner;
    bool m_engaged = false;
    bool m_undoWasEnabled = false;
    bool m_redoWasEnabled = false;
    int m_seriesSlot = 0;
};
