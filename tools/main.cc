#include "tools/dispatcher.h"

int main(int argc, char** argv) { return tw::ToolsMain(argc, argv); }
