#pragma once

namespace TavoHost {

// The kinds of the events that the headless controller sends its listeners.
// Kinds 3, 4 and 6 are not used by this core.
namespace EventKind {
constexpr int ContentCleared = 0;  // ClearContent or NewDocument emptied the document
constexpr int ContentLoaded = 1;   // a load changed the content (sent as the load ends)
constexpr int CameraFromFile = 2;  // a load placed the camera where the file's camera is
constexpr int ContentChanged = 5;  // NotifyContentChanged
constexpr int HistoryStep = 7;     // Undo or Redo changed the content
constexpr int RayFired = 8;        // a pick ray is ready for GetPickRay
}  // namespace EventKind

}  // namespace TavoHost
