#include "platform/linux/run.h"

int main(int argc, char** argv) { return quv::platform::linux_host::run(argc, argv); }
