#pragma once

/** Whether the desktop runs a system tray that can take the program's icon. Without one, an
    icon window would stay a stray speck at the screen's corner, so the program shows none. */
bool isSystemTrayAvailable();
