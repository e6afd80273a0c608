/*
 * Keeps the current content and two stacks of shared contents, undo and redo, whose last elements
 * are the nearest steps. A change of content files the marked checkpoint, while Undo and Redo move
 * the current content from one stack to the other. Contents are swapped through Replace, and
 * dropping steps for size is left to KeepWithinBudget.
 */
#include "HeadlessDocument.h"

#include <unordered_set>
#include <utility>

#include "ScenePart.h"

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

void HeadlessDocument::Replace(Content content) {
    if (content_) {
        // The old content may live on in a history step, so its merged scene is dropped here and
        // not left to its destructor.
        content_->DropMergedScene();
    }
    content_ = std::move(content);
}

void HeadlessDocument::SetContent(Content content) {
    // The flag decides, not checkpoint_ itself: a null checkpoint is a valid step, back to an
    // empty document.
    const bool filesStep = checkpointPending_;
    if (filesStep) {
        undo_.push_back(std::move(checkpoint_));
        redo_.clear();
        checkpointPending_ = false;
    }
    checkpoint_.reset();
    Replace(std::move(content));
    if (filesStep) {
        // Runs after Replace because HistoryBytes leaves out the parts of the current content,
        // which has to be the new one by now.
        KeepWithinBudget();
    }
}

void HeadlessDocument::MarkCheckpoint() {
    checkpoint_ = content_;
    checkpointPending_ = true;
}

void HeadlessDocument::Undo() {
    Step(undo_, redo_);
}

void HeadlessDocument::Redo() {
    Step(redo_, undo_);
}

void HeadlessDocument::Step(std::vector<Content>& from, std::vector<Content>& to) {
    checkpointPending_ = false;
    checkpoint_.reset();
    if (from.empty()) {
        return;
    }
    Content target = std::move(from.back());
    from.pop_back();
    // Copied before Replace overwrites content_; it may be null, which files the empty document as
    // a step.
    to.push_back(content_);
    Replace(std::move(target));
    // Called last, so the handler sees the new content and both stacks already in step with it.
    if (onStep_) {
        onStep_();
    }
}

void HeadlessDocument::Reset() {
    Replace(nullptr);
    undo_.clear();
    redo_.clear();
    checkpoint_.reset();
    checkpointPending_ = false;
}

std::size_t HeadlessDocument::HistoryBytes() const {
    std::unordered_set<const ScenePart*> counted;
    // Entering the current parts first makes the insertions below fail for them, so they add no
    // bytes.
    if (content_) {
        for (const SceneContent::Part& part : content_->Parts()) {
            counted.insert(part.get());
        }
    }
    std::size_t bytes = 0;
    for (const std::vector<Content>* steps : {&undo_, &redo_}) {
        for (const Content& step : *steps) {
            if (!step) {
                continue;
            }
            for (const SceneContent::Part& part : step->Parts()) {
                if (counted.insert(part.get()).second) {
                    bytes += part->Bytes();
                }
            }
        }
    }
    return bytes;
}

void HeadlessDocument::SetHistoryBudget(std::size_t bytes) {
    historyBudget_ = bytes;
    KeepWithinBudget();
}

void HeadlessDocument::KeepWithinBudget() {
    // With 103 undo steps and a limit of 100, the 3 oldest, at the front, go.
    std::size_t drop = undo_.size() > kMaxUndoSteps ? undo_.size() - kMaxUndoSteps : 0;
    undo_.erase(undo_.begin(), undo_.begin() + drop);
    // Measured again after each drop, since a dropped step may share its parts with others and
    // free nothing. Redo steps go only once no undo step is left.
    while (!undo_.empty() && HistoryBytes() > historyBudget_) {
        undo_.erase(undo_.begin());
    }
    while (!redo_.empty() && HistoryBytes() > historyBudget_) {
        redo_.erase(redo_.begin());  // the step farthest from the current content
    }
}

}  // namespace TavoHost
