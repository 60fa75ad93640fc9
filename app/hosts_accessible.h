// What assistive technology reads of the multi-line box: its text as the model holds it, where Qt's own
// interface would read the no-break spaces the box shows (see MultiLineBox). Does no drawing or editing of
// its own; edits go through the box as the user's.
#pragma once

namespace kestrin {

// Makes every MultiLineBox answer with its own accessible interface; once per process.
void install_hosts_accessible();

} // namespace kestrin
