#include "platform/app/App.h"

int main(int argc, char** argv) { return platform::runApp(argc, argv); }
