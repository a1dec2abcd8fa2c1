// Sets a flag for a scope and puts its previous value back after, on every way out: the size
// reports are held this way while a platform call runs the window procedure more than once.
#pragma once

namespace velmora {

class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = saved_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace velmora
