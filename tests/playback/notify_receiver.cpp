/*
 * Records what the graph tells it: each WM_GRAPHNOTIFY is counted, and while answering is on the
 * receiver passes itself to HandleEvents as the callback whose codes are kept.
 */
#include "tests/playback/notify_receiver.h"

#include <algorithm>

#include "controls/control_event.h"

GraphNotifyReceiver::GraphNotifyReceiver(PlaybackGraph& graph) : graph_(graph)
{
    graph_.SetNotifyWindow(this, WM_GRAPHNOTIFY);
}

void GraphNotifyReceiver::OnGraphEvent(long code, intptr_t, intptr_t)
{
    events_.push_back(code);
}

int GraphNotifyReceiver::count(long code) const
{
    return static_cast<int>(std::count(events_.begin(), events_.end(), code));
}

bool GraphNotifyReceiver::event(QEvent* event)
{
    // Any other event goes on to QObject, so Qt's own handling is kept.
    if (ControlMessage(event) != WM_GRAPHNOTIFY)
        return QObject::event(event);
    ++notifications_;
    if (answering_)
        graph_.HandleEvents(this);
    return true;
}
