#include "app/display_session.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace kestrin {

namespace {

    std::string_view variable(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr ? std::string_view(value) : std::string_view {};
    }

    bool names_a_platform(std::span<const char* const> arguments)
    {
        for (const char* argument : arguments) {
            const std::string_view text = argument != nullptr ? std::string_view(argument) : std::string_view {};
            // Qt takes the option with one dash or two, its value as the next argument.
            if (text == "-platform" || text == "--platform")
                return true;
        }
        return false;
    }

    // Puts a maximised window back at its own size, before anything paints it maximised.
    class FixedSizeKeeper final : public QObject {
    public:
        explicit FixedSizeKeeper(QWidget& window)
            : QObject(&window)
            , window_(window)
            , wayland_(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        {
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // A state the program sets itself arrives as a non-spontaneous event; only the desktop's count.
            if (watched != &window_ || event->type() != QEvent::WindowStateChange || !event->spontaneous()
                || !(window_.windowState() & Qt::WindowMaximized))
                return false;
            const Qt::WindowStates normal = window_.windowState() & ~Qt::WindowMaximized;
            if (!wayland_) {
                window_.setWindowState(normal);
                return false;
            }
            window_.hide();
            window_.setWindowState(normal);
            QTimer::singleShot(0, &window_, [window = &window_] { window->show(); });
            return false;
        }

    private:
        QWidget& window_;
        bool wayland_;
    };

}

std::optional<std::string> platform_for_session(
    const SessionEnvironment& environment, std::span<const char* const> arguments)
{
    if (!environment.qt_qpa_platform.empty() || names_a_platform(arguments))
        return std::nullopt;
    if (environment.wayland_display.empty() && environment.session_type != "wayland")
        return std::nullopt;
    // Qt falls back to the next platform of the list when the first cannot connect.
    return environment.x_display.empty() ? "wayland;xcb" : "xcb;wayland";
}

void choose_platform(int argc, const char* const* argv)
{
    const SessionEnvironment environment {
        .qt_qpa_platform = variable("QT_QPA_PLATFORM"),
        .wayland_display = variable("WAYLAND_DISPLAY"),
        .x_display = variable("DISPLAY"),
        .session_type = variable("XDG_SESSION_TYPE"),
    };
    const std::span<const char* const> arguments(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
    if (const auto platform = platform_for_session(environment, arguments.empty() ? arguments : arguments.subspan(1)))
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
}

void keep_fixed_size(QWidget& window)
{
    window.installEventFilter(new FixedSizeKeeper(window));
}

} // namespace kestrin
