#include "app/program.h"

int main(int argc, char** argv) { return zep::RunProgram(argc, argv); }
