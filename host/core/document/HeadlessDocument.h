#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "SceneContent.h"
#include "TavoCore/Session.h"

namespace TavoHost {

// The document: its current content and the history of earlier contents.
//
// History works by checkpoints: MarkCheckpoint remembers the content as it
// is, and the next change of content files that checkpoint as one undo step
// (and drops the redo steps). A checkpoint that no change follows files
// nothing, so "mark, then undo" steps back over the last change instead of
// over an empty one.
//
// The steps share the parts of content they have in common with each other
// and with the document, so what the history costs is the parts that only
// its steps keep: HistoryBytes. When a step is filed, and when the budget
// changes, the oldest steps are dropped until that is within the budget
// and at most kMaxUndoSteps steps are left. A single step larger than the
// budget is dropped too: then there is nothing to undo.
class HeadlessDocument : public TavoCore::Document {
  public:
    using Content = std::shared_ptr<const SceneContent>;  // nullptr: empty
    static constexpr std::size_t kMaxUndoSteps = 100;
    static constexpr std::size_t kDefaultHistoryBudget = std::size_t(1) << 30;

    bool HasContent() const override;
    std::wstring GetContentIdsLong() const override;
    std::wstring GetContentIdsShort() const override;
    // Without a step to take, these do nothing.
    void Undo() override;
    void Redo() override;

    const Content& GetContent() const { return content_; }
    void SetContent(Content content);
    void MarkCheckpoint();
    // Empties the document and forgets its history.
    void Reset();
    std::size_t UndoSteps() const { return undo_.size(); }
    std::size_t RedoSteps() const { return redo_.size(); }
    // The bytes (see SceneBytes) of the content parts that the undo and redo
    // steps keep and the current content does not, each counted once.
    std::size_t HistoryBytes() const;
    std::size_t HistoryBudget() const { return historyBudget_; }
    void SetHistoryBudget(std::size_t bytes);
    // Called after Undo or Redo changed the content.
    void SetHistoryStepHandler(std::function<void()> handler) { onStep_ = std::move(handler); }

  private:
    void KeepWithinBudget();
    // Sets a new current content; the one it replaces frees its merged copy.
    void Replace(Content content);
    // Undo and Redo: takes the last step of `from` as the content, and files
    // the content it replaces as the last step of `to`.
    void Step(std::vector<Content>& from, std::vector<Content>& to);

    Content content_;
    std::vector<Content> undo_;
    std::vector<Content> redo_;
    Content checkpoint_;
    bool checkpointPending_ = false;
    std::function<void()> onStep_;
    std::size_t historyBudget_ = kDefaultHistoryBudget;
};

}  // namespace TavoHost
