// The shell completions of kestrin, made from the options table (options.h) so that they always offer what
// the program reads: every option with its help, the values an option knows (the prefix lengths of
// --split, Qt's platforms), and no file names. The build writes them; the package installs them where each
// shell looks.
#pragma once

#include <string>

namespace kestrin::cli {

// For bash-completion: share/bash-completion/completions/kestrin.
[[nodiscard]] std::string bash_completion();
// For zsh: share/zsh/vendor-completions/_kestrin.
[[nodiscard]] std::string zsh_completion();
// For fish: share/fish/vendor_completions.d/kestrin.fish.
[[nodiscard]] std::string fish_completion();

} // namespace kestrin::cli
