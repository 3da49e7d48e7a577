#pragma once

// What the game asks of the device beyond the engine: open a link, put text
// on the clipboard, keep the screen awake. The game reaches it through
// DeviceServices::Current(); until the composition root installs a real one
// the logging stand-in answers.
//
// Guarantees: OpenURL refuses every link whose scheme is not http, https or
// mailto (logged, nothing opened); the stand-in opens nothing, it logs the
// link and remembers it.

#include <string>
#include <string_view>
#include <vector>

namespace vr::services {

// Whether a link may leave the game at all: "http://", "https://" or
// "mailto:" (scheme compared without letter case) followed by something.
bool IsAllowedLink(std::string_view url);

class IDeviceServices {
public:
    virtual ~IDeviceServices() = default;

    // False when the link is refused or cannot be opened.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    // True: the screen never goes to sleep while the app runs; false: the
    // system's own sleep setting applies.
    virtual bool ScreenNeverSleeps() const = 0;
    virtual void SetScreenNeverSleeps(bool neverSleeps) = 0;
};

// The desktop and test stand-in: logs what it would open and keeps the
// clipboard text and the screen-sleep choice in memory.
class LoggingDeviceServices : public IDeviceServices {
public:
    bool OpenURL(const std::string& url) override;
    void SetClipboardText(const std::string& text) override;
    bool ScreenNeverSleeps() const override { return neverSleeps_; }
    void SetScreenNeverSleeps(bool neverSleeps) override { neverSleeps_ = neverSleeps; }

    const std::vector<std::string>& OpenedLinks() const { return opened_; }
    const std::string& ClipboardText() const { return clipboard_; }

private:
    std::vector<std::string> opened_;
    std::string clipboard_;
    bool neverSleeps_ = false;
};

class DeviceServices {
public:
    DeviceServices() = delete;
    // The installed services, or the shared stand-in.
    static IDeviceServices& Current();
    // Null puts the stand-in back; the installed object must outlive its use.
    static void Install(IDeviceServices* services);
};

}  // namespace vr::services
