/*
 * Keeps whole tracks on two stacks: record pushes the one before a step, and undo and redo move
 * the live track onto one stack and take the top of the other.
 */
#include "extras/editor_history.h"

#include <utility>

void EditorHistory::record(const EditorTrack& before, const std::string& key) {
    redo_.clear();
    if (!key.empty() && key == key_ && !undo_.empty()) return;
    key_ = key;
    undo_.push_back(before);
    keep_within_budget();
}

bool EditorHistory::undo(EditorTrack& track) {
    if (undo_.empty()) return false;
    // Otherwise a later move with the same key would merge into an older step.
    key_.clear();
    redo_.push_back(std::move(track));
    track = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool EditorHistory::redo(EditorTrack& track) {
    if (redo_.empty()) return false;
    key_.clear();
    undo_.push_back(std::move(track));
    track = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

void EditorHistory::keep_within_budget() {
    std::size_t walls = 0;
    for (const EditorTrack& t : undo_) walls += t.walls.size();
    while (undo_.size() > 1 && walls > history_wall_budget) {
        walls -= undo_.front().walls.size();
        undo_.pop_front();
    }
}
