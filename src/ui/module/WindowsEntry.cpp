// The entry of the windows module (pagoro-windows.so): the program loads it only when it shows
// windows, so the headless mode starts without QtGui, QtWidgets and the libraries they pull in.

#include "ui/WindowsRun.h"

extern "C" __attribute__((visibility("default"))) int pagoroRunWindows(int* argc, char** argv,
                                                                        const pagoro::CommandLine* line) {
    return pagoro::runWindows(*argc, argv, *line);
}
