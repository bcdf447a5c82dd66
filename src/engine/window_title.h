#pragma once
// What the window's title bar says. The app lends it a source while something worth showing runs (a focus
// period's remaining time); the runners ask the source after every frame they run, also while the app is
// paused and the engine does not step, so the title keeps up while the window is in the background. The
// window runner shows the text; headless it is only kept, for tests and the script's "expect title".
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace qm {

class Engine;

class WindowTitle {
 public:
  // Writes the title into `out` (cleared first), so that asking every frame reuses one buffer.
  using Source = std::function<void(std::string& out)>;

  // The source's hold on the title: while it lives the source gives the text; releasing it (or destroying
  // it) brings back the base title, unless a newer source took over meanwhile.
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& o) noexcept = default;
    Hold& operator=(Hold&& o) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { release(); }
    void release();
    bool active() const;

   private:
    friend class WindowTitle;
    struct Slot;
    explicit Hold(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
    std::shared_ptr<Slot> slot_;
  };

  explicit WindowTitle(Engine&) {}
  // Holds that outlive the title afterwards hold nothing.
  ~WindowTitle();
  WindowTitle(const WindowTitle&) = delete;
  WindowTitle& operator=(const WindowTitle&) = delete;
  // The engine's title (made on first use).
  static WindowTitle& of(Engine& engine);

  // What shows without a source: the program's name.
  void setBaseTitle(std::string title);
  const std::string& baseTitle() const { return base_; }

  // `source` gives the title from now on (asked at once), replacing any earlier source.
  [[nodiscard]] Hold show(Source source);

  // Asks the source, or takes the base title; true when the text changed. Called by the runners.
  bool refresh();
  // The title as the last refresh left it.
  const std::string& text() const { return text_; }
  // Whether the text changed since the last call (true before the first); the window runner then shows it.
  bool takeChange() { return std::exchange(changed_, false); }

 private:
  std::string base_ = "Quillmere";
  std::string text_ = base_;
  std::string scratch_;
  std::shared_ptr<Hold::Slot> current_;
  bool changed_ = true;
};

}  // namespace qm
