// The fit layout's views: the grid, and whatever opens over it (the help window, a prompt,
// a mode that takes the whole screen). Each view draws itself and handles its keys; the
// loop hands every key to the view on top.
#pragma once

#include <memory>

#include "pc/keys.hpp"

namespace fit {

class ScreenView;

// What a key leads to: the view stays, closes (the one below shows again), opens another
// view over itself, or the viewer quits.
struct ViewStep {
  enum class Kind { Stay, Close, Open, Quit };
  Kind kind = Kind::Stay;
  std::unique_ptr<ScreenView> opened;

  static ViewStep stay() { return {}; }
  static ViewStep close() { return {Kind::Close, nullptr}; }
  static ViewStep quit() { return {Kind::Quit, nullptr}; }
  static ViewStep open(std::unique_ptr<ScreenView> view) { return {Kind::Open, std::move(view)}; }
};

class ScreenView {
 public:
  virtual ~ScreenView() = default;
  // Draws the view when it opens.
  virtual void draw() = 0;
  // Before each key is waited for: brings what the view shows up to date (a resize, a
  // message on the prompt line).
  virtual void before_key() {}
  // While no key waits: brings news up to date (rows a background load counted since);
  // true while more news may come, so the loop asks again after a short while.
  virtual bool idle() { return false; }
  virtual ViewStep handle_key(pc::KeyPair key) = 0;
  // The view over this one closed: this one shows again whatever it covered.
  virtual void uncovered() {}
};

// Draws the bottom view (and the first view over it, when given), then hands keys to the
// view on top until one quits or the bottom view closes.
void run_views(ScreenView& bottom, std::unique_ptr<ScreenView> first = nullptr);

}  // namespace fit
