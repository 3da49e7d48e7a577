#pragma once

#include "app/modals/IModalView.h"

#include <vector>

namespace vr {

// The modals of one modal area, as the app-wide ModalManager and each
// screen's ScreenModalController keep them: those waiting to show, in launch
// order, and the stack shown over one another, bottom first. The two lists
// are kept apart, so a stack only ever uncovers modals it placed and what
// waits launches once the stack is gone. Both hold weak handles: a destroyed
// or closing modal is never launched, uncovered or made current.
class ModalQueue {
public:
    // Waits behind the others; by ascending Priority (equal priorities in
    // arrival order) when asked.
    void Enqueue(IModalView* modal, bool byPriority);
    // The first waiting modal, taken out of the queue; none while a stack is
    // shown or nothing waits.
    IModalView* TakeNext();
    // Puts `modal` on top of the stack, over `covered` (the modal shown
    // until now) when that is not stacked already.
    void Push(IModalView* modal, IModalView* covered);
    // Takes `gone` (or, for none, the top) off the stack; the live modal it
    // uncovers, none when the stack is then empty.
    IModalView* Uncover(const IModalView* gone);
    // The live top of the stack; none when no stack is shown.
    IModalView* Top();
    bool StackShown() const { return !stacked_.empty(); }
    bool Holds(const IModalView* modal) const;
    void Forget(const IModalView* modal);
    // Every modal, the stack's then the queue's, with both lists emptied.
    std::vector<ModalHandle> TakeAll();
    // The stack's entries under `modal`, taken off it; none when it is not
    // stacked above the bottom.
    std::vector<ModalHandle> TakeBelow(const IModalView* modal);
    // The live waiting modals in launch order, then the live stack from the
    // bottom up.
    std::vector<IModalView*> All() const;
    std::vector<IModalView*> Stacked() const;
    void Prune();

private:
    std::vector<ModalHandle> pending_;
    std::vector<ModalHandle> stacked_;
};

}  // namespace vr
