#pragma once
// The one live implementation of an interface that lower layers call upward into (the start-up sequence,
// the village scene). The implementer registers itself while it exists; callers ask Current() and skip their
// step when it is none (before start-up, in tests of a single screen). Main thread only.
namespace qm {

template <class Interface>
class CurrentInstance {
 public:
  static Interface* Current() { return current_; }
  static void SetCurrent(Interface* instance) { current_ = instance; }

  // Ties a registration to its owner's life: registers on construction, and on destruction (or Reset)
  // unregisters unless a newer instance has registered since, which then stays in place.
  class Registration {
   public:
    explicit Registration(Interface& instance) : instance_(&instance) { current_ = instance_; }
    ~Registration() { Reset(); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    void Reset() {
      if (instance_ && current_ == instance_) current_ = nullptr;
      instance_ = nullptr;
    }

   private:
    Interface* instance_;
  };

 protected:
  CurrentInstance() = default;
  ~CurrentInstance() = default;

 private:
  static inline Interface* current_ = nullptr;
};

}  // namespace qm
