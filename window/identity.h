// The program's identity: who makes it, where to reach them, and its version. Every text of the window
// that names the maker is built from these, so they change in this one place. The banner and the contact
// label are only as wide as the layout made them: at the window's font, these texts fit them.
#pragma once

#include <string_view>

namespace kestrin::identity {

inline constexpr char web_address[] = "https://kestrin.example.org";
inline constexpr char contact_email[] = "k@example.org";
inline constexpr char author_name[] = "Kestrin 项目组";
inline constexpr char translator_name[] = "Kestrin 项目组";

inline constexpr std::string_view product_name = "Kestrin";
inline constexpr std::string_view version = "1.0.0.6";
inline constexpr std::string_view version_text = "1.00.0006";

} // namespace kestrin::identity
