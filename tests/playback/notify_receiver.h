#pragma once
// Stands in for the player panel as the graph's notify window: it answers WM_GRAPHNOTIFY with
// HandleEvents and keeps the graph events it was given, or only counts the messages while
// answering is off.

#include <QObject>
#include <vector>

#include "playback/panel_player.h"

class GraphNotifyReceiver : public QObject, public GraphEventCallback {
public:
    explicit GraphNotifyReceiver(PlaybackGraph& graph);

    void OnGraphEvent(long code, intptr_t first, intptr_t second) override;

    void SetAnswering(bool answering) { answering_ = answering; }

    int notifications() const { return notifications_; }
    const std::vector<long>& events() const { return events_; }
    int count(long code) const;

protected:
    bool event(QEvent* event) override;

private:
    PlaybackGraph& graph_;
    bool answering_ = true;
    int notifications_ = 0;
    std::vector<long> events_;
};
