// Undo and redo of the editor's steps: the track as it was before each
// step. A drag is one step however many moves it makes: a step recorded
// with the same non-empty key as the one before it keeps that one's track.
// The oldest steps go when the tracks kept would hold more walls than
// history_wall_budget (a big track keeps fewer steps), never the last.
#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "extras/editor_track.h"

constexpr std::size_t history_wall_budget = 4000000;

class EditorHistory {
public:
    // before: the track as it was just before the step that now changes it.
    void record(const EditorTrack& before, const std::string& key);
    // Gives track the one before (after) it; false when there is none.
    bool undo(EditorTrack& track);
    bool redo(EditorTrack& track);
    // A step with a key after this one is a step of its own (a drag ended).
    void close_step() { key_.clear(); }

    std::size_t undo_steps() const { return undo_.size(); }
    std::size_t redo_steps() const { return redo_.size(); }

private:
    void keep_within_budget();

    std::deque<EditorTrack> undo_, redo_;
    std::string key_;
};
