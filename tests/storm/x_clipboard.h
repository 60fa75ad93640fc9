// Owns the X clipboard and hands its text to whoever asks, as a program that copied it would. The text is
// sent as the bytes given, valid UTF-8 or not, so that the program pasting it decodes it itself.
#pragma once

#include <chrono>
#include <string>

struct _XDisplay;

namespace storm {

class ClipboardOwner {
public:
    explicit ClipboardOwner(_XDisplay* display);
    ~ClipboardOwner();

    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Takes the clipboard anew with this text, so that a program that kept the previous one's formats
    // asks again.
    void offer(std::string text);

    // Answers requests until one has taken the text; false when none came within `timeout`.
    bool serve_until_taken(std::chrono::milliseconds timeout);

private:
    // True when the request was for the text itself.
    bool answer_next_request();

    _XDisplay* display_;
    unsigned long window_ { 0 };
    std::string text_;
};

} // namespace storm
