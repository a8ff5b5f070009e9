#include "app/quenderhofs_app.h"

int main(int argc, char** argv) { return QuenderhofsAppApp::main(argc, argv); }
