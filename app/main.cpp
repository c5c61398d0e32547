/*
 * Hands the command line to the Linux host's `run`, whose result becomes the exit status.
 */
#include "desktop/linux/run.h"

int main(int argc, char** argv) { return quv::desktop::linux_host::run(argc, argv); }
