#include "app/CommandLine.h"

int main(int argc, char** argv) { return nibbora::RunFromCommandLine(argc, argv); }
