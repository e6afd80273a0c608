#pragma once

namespace TavoViewer {

// Keeps the terminal's settings as they are now and puts them back when the
// process ends, however the prompt's line editor left them (App.exit() may
// end the viewer while a line is being typed).
void KeepTerminalSettings();

}  // namespace TavoViewer
