/*
 * Keeps one title text, taken from the latest source or, without one, from the base title. The
 * title and the Hold it hands out share a Slot, whose owner is cleared when a newer source or the
 * title's end cuts the link, so a late release changes nothing.
 */
#include "engine/window_title.h"

#include <utility>

#include "engine/engine.h"

namespace qm {

struct WindowTitle::Hold::Slot {
  WindowTitle* owner = nullptr;  // cleared when the title goes before its holds
  Source source;
};

WindowTitle::Hold& WindowTitle::Hold::operator=(Hold&& o) noexcept {
  if (this != &o) {
    release();
    slot_ = std::move(o.slot_);
  }
  return *this;
}

void WindowTitle::Hold::release() {
  // Empties slot_ first, so a second release, or the destructor after one, returns at once.
  auto slot = std::exchange(slot_, nullptr);
  if (!slot || !slot->owner) return;
  WindowTitle& title = *slot->owner;
  if (title.current_ == slot) {
    title.current_.reset();
    title.refresh();
  }
}

bool WindowTitle::Hold::active() const { return slot_ && slot_->owner && slot_->owner->current_ == slot_; }

WindowTitle::~WindowTitle() {
  if (current_) current_->owner = nullptr;
}

WindowTitle& WindowTitle::of(Engine& engine) { return engine.extension<WindowTitle>(); }

void WindowTitle::setBaseTitle(std::string title) {
  base_ = std::move(title);
  refresh();
}

WindowTitle::Hold WindowTitle::show(Source source) {
  if (current_) current_->owner = nullptr;  // the older hold now holds nothing
  current_ = std::make_shared<Hold::Slot>();
  current_->owner = this;
  current_->source = std::move(source);
  refresh();
  return Hold(current_);
}

bool WindowTitle::refresh() {
  if (!current_ || !current_->source) {
    if (text_ == base_) return false;
    text_ = base_;
    return changed_ = true;
  }
  scratch_.clear();
  current_->source(scratch_);
  // A source that writes nothing falls back to the base title.
  if (scratch_.empty()) scratch_ = base_;
  if (scratch_ == text_) return false;
  // Swapping keeps both buffers for the next call.
  text_.swap(scratch_);
  return changed_ = true;
}

}  // namespace qm
