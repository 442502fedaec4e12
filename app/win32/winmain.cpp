// The Windows entry: the whole program runs on the starting thread.
#include "app/app.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return app::RunDriverApp();
}
