/*
 * Hands control to vantix::run and exits with 0 once it returns.
 */
#include "shell/run.h"

int main() {
  vantix::run();
  return 0;
}
