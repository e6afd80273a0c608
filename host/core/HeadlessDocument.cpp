/*
 * Holds the current content between an undo and a redo stack. A change can be undone when
 * MarkCheckpoint runs before SetContent, which then files the marked state and empties the redo
 * stack; without a mark, SetContent only replaces the content. Undo and Redo move states from one
 * stack to the other.
 */
#include "HeadlessDocument.h"

#include <utility>

namespace TavoHost {

bool HeadlessDocument::HasContent() const {
    return content_ && content_->HasGeometry();
}

std::wstring HeadlessDocument::GetContentIdsLong() const {
    return content_ ? LongContentIds(content_->Kinds()) : std::wstring();
}

std::wstring HeadlessDocument::GetContentIdsShort() const {
    return content_ ? ShortContentIds(content_->Kinds()) : std::wstring();
}

void HeadlessDocument::SetContent(Content content) {
    if (checkpointPending_) {
        undo_.push_back(std::move(checkpoint_));
        if (undo_.size() > kMaxUndoSteps) {
            undo_.erase(undo_.begin());
        }
        redo_.clear();
        checkpointPending_ = false;
    }
    checkpoint_.reset();
    content_ = std::move(content);
}

void HeadlessDocument::MarkCheckpoint() {
    checkpoint_ = content_;
    // The flag tells that a state was marked; the pointer cannot, because marking an empty
    // document stores null.
    checkpointPending_ = true;
}

void HeadlessDocument::Undo() {
    checkpointPending_ = false;
    checkpoint_.reset();
    if (undo_.empty()) {
        return;
    }
    redo_.push_back(std::move(content_));
    content_ = std::move(undo_.back());
    undo_.pop_back();
    if (onStep_) {
        onStep_();
    }
}

void HeadlessDocument::Redo() {
    checkpointPending_ = false;
    checkpoint_.reset();
    if (redo_.empty()) {
        return;
    }
    // Needs no limit check: redo states come from undo_, so both stacks together stay within
    // kMaxUndoSteps.
    undo_.push_back(std::move(content_));
    content_ = std::move(redo_.back());
    redo_.pop_back();
    if (onStep_) {
        onStep_();
    }
}

void HeadlessDocument::Reset() {
    content_.reset();
    undo_.clear();
    redo_.clear();
    checkpoint_.reset();
    checkpointPending_ = false;
}

}  // namespace TavoHost
