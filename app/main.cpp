#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

int main() {
  engine::Runtime::BeginRun();
  engine::Runtime::StepSeconds(1.0);
  engine::Runtime::EndRun();
  return 0;
}
