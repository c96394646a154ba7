#include "run/pause_briefly.h"

namespace quimbelo {

void pause_briefly(ProgramState& state) {
  // volatile: each step is a real store, so the count is not folded away.
  volatile int16_t& counter = state.pause_counter;
  counter = 0;
  while (counter != 32000) counter = static_cast<int16_t>(counter + 1);
}

}  // namespace quimbelo
