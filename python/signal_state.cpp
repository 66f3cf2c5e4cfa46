/*
 * Saves each signal's disposition for 1 to 31 (except SIGKILL and SIGSTOP, which cannot be
 * changed) and the calling thread's mask. Destruction restores those saved dispositions and the
 * mask.
 */
#include "signal_state.hpp"

namespace pymatview {

SavedSignalState::SavedSignalState() {
  for (int number = 1; number < kSignals; ++number) {
    if (number == SIGKILL || number == SIGSTOP) continue;
    const auto index = static_cast<std::size_t>(number);
    // saved_ marks only the signals whose query succeeded; the destructor restores just those.
    saved_[index] = sigaction(number, nullptr, &actions_[index]) == 0;
  }
  pthread_sigmask(SIG_SETMASK, nullptr, &mask_);
}

SavedSignalState::~SavedSignalState() {
  for (int number = 1; number < kSignals; ++number) {
    const auto index = static_cast<std::size_t>(number);
    if (saved_[index]) sigaction(number, &actions_[index], nullptr);
  }
  pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
}

}  // namespace pymatview
