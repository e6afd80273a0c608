#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "bridge/CoreAccess.h"

namespace TavoTest {

// The host side of the core as the host functions see it, with what they set
// kept for the test to read. The picture, pick and write calls succeed
// unless `refusal` says why they fail.
class FakeCoreAccess final : public TavoShell::CoreAccess {
  public:
    TavoHost::ViewSettings& GetViewSettings() override { return settings; }
    void SetTessellationParameters(double sag, double step, double maxAngle) override {
        tessellation[0] = sag;
        tessellation[1] = step;
        tessellation[2] = maxAngle;
    }
    bool PressKey(const std::wstring& combination, std::wstring& error) override {
        pressed = combination;
        error = L"nothing bound";
        return false;
    }
    void FireRay(const ZELVizCore::Ray& fired) override { ray = fired; }
    bool SaveViewImage(const std::wstring& fileName, int width, int height,
                       std::wstring& error) override {
        saved = {fileName, width, height};
        error = refusal;
        return refusal.empty();
    }
    bool PickAt(int x, int y, std::wstring& error) override {
        picked = {x, y};
        error = refusal;
        return refusal.empty();
    }
    bool LastPictureShowsContent(bool& shows, std::wstring& error) override {
        shows = pictureShowsContent;
        error = refusal;
        return refusal.empty();
    }
    TavoHost::CameraPose GetCamera() override { return camera; }
    void SetCamera(const TavoHost::CameraPose& pose) override { camera = pose; }
    void FitCamera() override { ++fits; }
    void LookFromSide(TavoHost::ViewSide side) override { lookedFrom = side; }
    bool WriteTextFile(const std::wstring& fileName, const std::string& utf8,
                       std::wstring& error) override {
        written = {fileName, utf8};
        error = refusal;
        return refusal.empty();
    }

    void SetSaveEncoding(TavoHost::FileEncoding encoding) override { saveEncoding = encoding; }
    void SetHistoryBudget(std::size_t bytes) override { historyBudget = bytes; }
    void RenderView() override { ++viewRenders; }
    TavoHost::DocumentStats GetDocumentStats() override { return stats; }
    TavoHost::FormatList GetFormats() override { return formats; }

    TavoHost::ViewSettings settings;
    double tessellation[3] = {0, 0, 0};
    std::wstring pressed;
    ZELVizCore::Ray ray;
    struct SavedImage {
        std::wstring fileName;
        int width = 0;
        int height = 0;
    } saved;
    std::pair<int, int> picked{-1, -1};
    bool pictureShowsContent = true;
    // The camera as the core's is at first.
    TavoHost::CameraPose camera{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 45};
    int fits = 0;
    std::optional<TavoHost::ViewSide> lookedFrom;
    std::pair<std::wstring, std::string> written;  // file name, UTF-8 bytes
    // What the picture, pick and write calls fail with; empty: they succeed.
    std::wstring refusal;

    // What the document settings were set to; nothing set them yet.
    std::optional<TavoHost::FileEncoding> saveEncoding;
    std::optional<std::size_t> historyBudget;
    int viewRenders = 0;

    // What GetDocumentStats and GetFormats answer.
    TavoHost::DocumentStats stats;
    TavoHost::FormatList formats;
};

}  // namespace TavoTest
