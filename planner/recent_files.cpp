/*
 * Reads and updates the desktop's recently used files list, an XBEL document, on behalf of one
 * application. recent_files parses the text into an xml tree, keeps each bookmark that has a local
 * file URI and this application's entry, and orders them by the application's last use.
 * with_recent_file finds or appends the bookmark for a file, fills in whichever of info, metadata,
 * mime type, applications and application are missing, and writes the tree back. read_recent_files
 * and record_recent_file add reading the file whole and saving it atomically. Times are UTC
 * seconds since 1970, written as ISO 8601 through the civil date conversions here.
 */
#include "planner/recent_files.h"

#include "plan/file_io.h"
#include "planner/file_uri.h"
#include "planner/xml_tree.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace kestrin::planner {

namespace {

    // Elements are matched by namespace URI, never by prefix: applications and application are
    // looked up in this one.
    constexpr std::string_view bookmark_namespace = "http://www.freedesktop.org/standards/desktop-bookmarks";
    // Used to find the mime-type element and to bind or declare its prefix.
    constexpr std::string_view mime_namespace = "http://www.freedesktop.org/standards/shared-mime-info";
    // Only metadata carrying this owner attribute is used; metadata with any other owner is passed
    // over.
    constexpr std::string_view metadata_owner = "http://freedesktop.org";

    // What GLib writes for a new file; the bookmarks go before its closing tag.
    constexpr std::string_view new_file
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<xbel version=\"1.0\"\n"
          "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
          "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
          ">\n"
          "</xbel>\n";

    // Days from 1970-01-01 to a civil date, and back (the proleptic Gregorian calendar).
    std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day)
    {
        // The year is counted from March, so a leap day falls at the end of its year, and January
        // and February belong to the year before.
        year -= month <= 2 ? 1 : 0;
        // Eras of 400 years, rounded down for negative years.
        const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
        const auto year_of_era = static_cast<unsigned>(year - era * 400);
        const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
        const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
        // Tracing 1970-01-01: year 1969, era 4, year of era 369, day of year 306, day of era
        // 135080, and 4 × 146097 + 135080 − 719468 = 0.
        return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
    }

    struct Civil {
        std::int64_t year;
        unsigned month;
        unsigned day;
    };

    Civil civil_from_days(std::int64_t days)
    {
        // Shifts the count so that day 0 is 0000-03-01, undoing the last step of days_from_civil.
        days += 719468;
        const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
        const auto day_of_era = static_cast<unsigned>(days - era * 146097);
        // Gives the year within the era, 0 to 399, taking out the leap days of every 4, 100 and
        // 400 years.
        const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
        const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
        const unsigned month_index = (5 * day_of_year + 2) / 153;
        const unsigned day = day_of_year - (153 * month_index + 2) / 5 + 1;
        const unsigned month = month_index < 10 ? month_index + 3 : month_index - 9;
        // A month of 1 or 2 belongs to the following civil year, so one is added back.
        return { static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0), month, day };
    }

    std::optional<unsigned> digits(std::string_view text)
    {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be digits that fit an unsigned; a sign, a blank or an empty text
        // gives none.
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    xml::Element* first(const xml::Element& parent, std::string_view uri, std::string_view local)
    {
        const std::vector<xml::Element*> found = parent.elements(uri, local);
        // Only the first match is used; null when there is none.
        return found.empty() ? nullptr : found.front();
    }

    xml::Element* metadata_of(const xml::Element& info)
    {
        // An info may hold several metadata elements; the first one owned by metadata_owner is
        // taken.
        for (xml::Element* metadata : info.elements("", "metadata")) {
            const std::string* owner = metadata->attribute("owner");
            if (owner != nullptr && *owner == metadata_owner)
                return metadata;
        }
        return nullptr;
    }

    // This application's element in a bookmark; none where the bookmark has none.
    xml::Element* application_of(const xml::Element& bookmark, std::string_view application)
    {
        const xml::Element* info = first(bookmark, "", "info");
        const xml::Element* metadata = info != nullptr ? metadata_of(*info) : nullptr;
        const xml::Element* applications
            = metadata != nullptr ? first(*metadata, bookmark_namespace, "applications") : nullptr;
        if (applications == nullptr)
            return nullptr;
        // Matched by the name attribute; the first element with that name wins.
        for (xml::Element* element : applications->elements(bookmark_namespace, "application")) {
            const std::string* name = element->attribute("name");
            if (name != nullptr && *name == application)
                return element;
        }
        return nullptr;
    }

    // When the application last used the file: its `modified`, or the older `timestamp` in seconds.
    std::int64_t application_time(const xml::Element& element)
    {
        // A modified value that does not parse falls back to timestamp, and neither gives 0, which
        // sorts after any file with a later time.
        if (const std::string* modified = element.attribute("modified")) {
            if (const auto time = read_iso8601(*modified))
                return *time;
        }
        if (const std::string* stamp = element.attribute("timestamp")) {
            std::int64_t time = 0;
            const auto [end, error] = std::from_chars(stamp->data(), stamp->data() + stamp->size(), time);
            if (error == std::errc() && end == stamp->data() + stamp->size())
                return time;
        }
        return 0;
    }

    // The prefix the document binds to a namespace on its root element.
    std::optional<std::string> prefix_of(const xml::Element& root, std::string_view uri)
    {
        for (const xml::Attribute& attribute : root.attributes) {
            // Only xmlns: declarations on the root are looked at, and the first that binds the URI
            // wins.
            if (attribute.name.compare(0, 6, "xmlns:") == 0 && attribute.value == uri)
                return attribute.name.substr(6);
        }
        return std::nullopt;
    }

    std::string attribute_text(std::string_view name, std::string_view value)
    {
        // The value is escaped and the name is written as given, after a leading blank.
        std::string out = " ";
        out += name;
        out += "=\"";
        xml::append_escaped(out, value);
        out += '"';
        return out;
    }

    struct Prefixes {
        std::string bookmark;
        std::string mime;
    };

    std::string application_text(const Prefixes& prefixes, const RecentApplication& application, std::string_view time)
    {
        // A new application entry starts with a count of 1 and the given time as modified.
        return "<" + prefixes.bookmark + ":application" + attribute_text("name", application.name)
            + attribute_text("exec", application.exec) + attribute_text("modified", time) + attribute_text("count", "1")
            + "/>";
    }

    std::string mime_text(const Prefixes& prefixes, const RecentApplication& application)
    {
        return "<" + prefixes.mime + ":mime-type" + attribute_text("type", application.mime_type) + "/>";
    }

    std::string applications_text(const Prefixes& prefixes, const RecentApplication& application, std::string_view time)
    {
        return "<" + prefixes.bookmark + ":applications>\n          " + application_text(prefixes, application, time)
            + "\n        </" + prefixes.bookmark + ":applications>";
    }

    std::string metadata_text(const Prefixes& prefixes, const RecentApplication& application, std::string_view time)
    {
        // The line breaks and blanks lay each level out one step deeper than its parent, matching
        // the indents used in update_bookmark.
        return "<metadata" + attribute_text("owner", metadata_owner) + ">\n        " + mime_text(prefixes, application)
            + "\n        " + applications_text(prefixes, application, time) + "\n      </metadata>";
    }

    std::string info_text(const Prefixes& prefixes, const RecentApplication& application, std::string_view time)
    {
        return "<info>\n      " + metadata_text(prefixes, application, time) + "\n    </info>";
    }

    std::string bookmark_text(
        const Prefixes& prefixes, const RecentApplication& application, std::string_view uri, std::string_view time)
    {
        // A new bookmark gets the same time for added, modified and visited.
        return "<bookmark" + attribute_text("href", uri) + attribute_text("added", time)
            + attribute_text("modified", time) + attribute_text("visited", time) + ">\n    "
            + info_text(prefixes, application, time) + "\n  </bookmark>";
    }

    // Brings this application's part of an existing bookmark up to date, making what is missing.
    void update_bookmark(
        xml::Element& bookmark, const Prefixes& prefixes, const RecentApplication& application, std::string_view time)
    {
        // The bookmark's own times change whatever else is found below.
        bookmark.set_attribute("modified", time);
        bookmark.set_attribute("visited", time);
        xml::Element* info = first(bookmark, "", "info");
        if (info == nullptr) {
            // With no info, one whole info subtree is added and nothing deeper needs checking;
            // each level below stops the same way at the first missing element.
            bookmark.add_raw("\n    ", info_text(prefixes, application, time));
            return;
        }
        // Each element on the path down to the change is flagged as changed.
        info->changed = true;
        xml::Element* metadata = metadata_of(*info);
        if (metadata == nullptr) {
            info->add_raw("\n      ", metadata_text(prefixes, application, time));
            return;
        }
        metadata->changed = true;
        // A missing mime-type is added, but an existing one is left as it is.
        if (first(*metadata, mime_namespace, "mime-type") == nullptr)
            metadata->add_raw("\n        ", mime_text(prefixes, application));
        xml::Element* applications = first(*metadata, bookmark_namespace, "applications");
        if (applications == nullptr) {
            metadata->add_raw("\n        ", applications_text(prefixes, application, time));
            return;
        }
        applications->changed = true;
        // application_of follows the same first info, owned metadata and first applications as
        // above, so any element it finds lies inside applications.
        xml::Element* element = application_of(bookmark, application.name);
        if (element == nullptr) {
            applications->add_raw("\n          ", application_text(prefixes, application, time));
            return;
        }
        unsigned count = 0;
        if (const std::string* old = element->attribute("count"))
            count = digits(*old).value_or(0);
        element->set_attribute("exec", application.exec);
        element->set_attribute("modified", time);
        if (element->attribute("timestamp") != nullptr)
            element->set_attribute("timestamp", std::to_string(read_iso8601(time).value_or(0)));
        element->set_attribute("count", std::to_string(count + 1));
    }

    std::variant<xml::Document, XbelRefusal> xbel_document(std::string text)
    {
        auto read = xml::read(std::move(text));
        if (auto* refusal = std::get_if<std::string>(&read))
            return XbelRefusal { "最近打开的文件列表无法读取：" + *refusal };
        auto& document = std::get<xml::Document>(read);
        // The root must be an xbel element in no namespace.
        if (document.root->local_name != "xbel" || !document.root->namespace_uri.empty())
            return XbelRefusal { "最近打开的文件列表不是 XBEL 文件" };
        return std::move(document);
    }

    std::variant<std::string, XbelRefusal> whole_file(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            // A missing file reads as empty text, which the callers treat as an empty list; any
            // other failure to open gives the system's reason.
            if (errno == ENOENT)
                return std::string();
            return XbelRefusal { "无法读取“" + path.string() + "”：" + plan::system_reason(errno) };
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad())
            return XbelRefusal { "无法读取“" + path.string() + "”" };
        return std::move(text).str();
    }

    bool blank(std::string_view text)
    {
        // True for empty text and for text made only of blanks, tabs and line breaks.
        return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    }

}

std::string iso8601(std::int64_t time)
{
    // Days are rounded toward minus infinity, so the second of the day stays within 0 to 86399: a
    // time of −1 gives day −1 and second 86399, which is 1969-12-31T23:59:59Z.
    const std::int64_t days = (time >= 0 ? time : time - 86399) / 86400;
    const std::int64_t seconds = time - days * 86400;
    const Civil date = civil_from_days(days);
    // 96 bytes is more than the longest text, even for the years farthest from 1970.
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(date.year),
        date.month, date.day, static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
        static_cast<long long>(seconds % 60));
    return text;
}

std::optional<std::int64_t> read_iso8601(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SS, a fraction, then Z.
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':'
        || text.back() != 'Z')
        return std::nullopt;
    const auto year = digits(text.substr(0, 4));
    const auto month = digits(text.substr(5, 2));
    const auto day = digits(text.substr(8, 2));
    const auto hour = digits(text.substr(11, 2));
    const auto minute = digits(text.substr(14, 2));
    const auto second = digits(text.substr(17, 2));
    // rest is what lies between the seconds and the Z: either empty, or a dot and digits, which
    // are checked and then dropped.
    const std::string_view rest = text.substr(19, text.size() - 20);
    const bool fraction_good
        = rest.empty() || (rest.size() >= 2 && rest[0] == '.' && digits(rest.substr(1)).has_value());
    // Each field is checked against a fixed range, and a second of 60 is let through.
    if (!year || !month || !day || !hour || !minute || !second || !fraction_good || *month < 1 || *month > 12
        || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    // "1970-01-02T00:00:01Z" gives 86400 + 1 = 86401; a fraction never changes the result.
    return days_from_civil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second;
}

std::variant<std::vector<RecentFile>, XbelRefusal> recent_files(
    std::string_view xbel, std::string_view application, std::size_t count)
{
    // A blank list means no recent files rather than a parse error.
    if (blank(xbel))
        return std::vector<RecentFile> {};
    auto read = xbel_document(std::string(xbel));
    if (auto* refusal = std::get_if<XbelRefusal>(&read))
        return std::move(*refusal);
    const auto& document = std::get<xml::Document>(read);
    struct Found {
        RecentFile file;
        std::size_t order;
    };
    std::vector<Found> found;
    for (const xml::Element* bookmark : document.root->elements("", "bookmark")) {
        const std::string* href = bookmark->attribute("href");
        const xml::Element* element = application_of(*bookmark, application);
        // Bookmarks with no href, or with no entry for this application, are skipped, and so is
        // any href that names no local file.
        if (href == nullptr || element == nullptr)
            continue;
        if (auto path = path_of_file_uri(*href))
            found.push_back({ { std::move(*path), application_time(*element) }, found.size() });
    }
    // The most recent first; of two at the same second, the one further down the file, which was added later.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.file.opened_at != b.file.opened_at ? a.file.opened_at > b.file.opened_at : a.order > b.order;
    });
    std::vector<RecentFile> files;
    for (Found& one : found) {
        // A count of 0 gives an empty list; when fewer files are found than count, all of them are
        // returned.
        if (files.size() == count)
            break;
        files.push_back(std::move(one.file));
    }
    return files;
}

std::variant<std::string, XbelRefusal> with_recent_file(
    std::string_view xbel, const RecentApplication& application, const std::filesystem::path& file, std::int64_t time)
{
    // A blank list is replaced by new_file, so the rest always works on a parsed xbel tree.
    auto read = xbel_document(blank(xbel) ? std::string(new_file) : std::string(xbel));
    if (auto* refusal = std::get_if<XbelRefusal>(&read))
        return std::move(*refusal);
    auto& document = std::get<xml::Document>(read);
    xml::Element& root = *document.root;
    Prefixes prefixes;
    const std::pair<std::string_view, std::string*> wanted[]
        = { { bookmark_namespace, &prefixes.bookmark }, { mime_namespace, &prefixes.mime } };
    for (const auto& [uri, prefix] : wanted) {
        // An existing binding is reused whatever its prefix, so a list written with other prefixes
        // keeps them.
        if (auto bound = prefix_of(root, uri)) {
            *prefix = std::move(*bound);
            continue;
        }
        // The standard prefix, declared on the root where no other namespace has it.
        *prefix = uri == bookmark_namespace ? "bookmark" : "mime";
        // prefix_of found no binding for this URI, so an existing declaration of the standard
        // prefix belongs to another namespace; that is refused rather than rebound.
        if (root.attribute("xmlns:" + *prefix) != nullptr)
            return XbelRefusal { "最近打开的文件列表把前缀“" + *prefix + "”用于别的命名空间" };
        root.set_attribute("xmlns:" + *prefix, uri);
    }
    const std::string time_text = iso8601(time);
    for (xml::Element* bookmark : root.elements("", "bookmark")) {
        const std::string* href = bookmark->attribute("href");
        // Compared as decoded paths, so two spellings of a URI for the same path both match; an
        // href that names no local file never matches.
        if (href == nullptr || path_of_file_uri(*href) != file)
            continue;
        // Only the first bookmark for the file is updated.
        root.changed = true;
        update_bookmark(*bookmark, prefixes, application, time_text);
        return xml::write(document);
    }
    // With no bookmark for the file, a new one is appended at the end of the root, which
    // recent_files counts as the later one when times tie.
    root.add_raw("\n  ", bookmark_text(prefixes, application, file_uri(file), time_text));
    return xml::write(document);
}

std::variant<std::vector<RecentFile>, XbelRefusal> read_recent_files(
    const std::filesystem::path& xbel_path, std::string_view application, std::size_t count)
{
    auto text = whole_file(xbel_path);
    if (auto* refusal = std::get_if<XbelRefusal>(&text))
        return std::move(*refusal);
    return recent_files(std::get<std::string>(text), application, count);
}

std::optional<std::string> record_recent_file(const std::filesystem::path& xbel_path,
    const RecentApplication& application, const std::filesystem::path& file, std::int64_t time)
{
    auto text = whole_file(xbel_path);
    if (auto* refusal = std::get_if<XbelRefusal>(&text))
        return std::move(refusal->reason);
    // False both for a missing file and for an empty one.
    const bool existed = !std::get<std::string>(text).empty();
    auto changed = with_recent_file(std::get<std::string>(text), application, file, time);
    if (auto* refusal = std::get_if<XbelRefusal>(&changed))
        return std::move(refusal->reason);
    std::error_code error;
    // Makes the list's directory where it does not yet exist, so the atomic save below has
    // somewhere to write.
    std::filesystem::create_directories(xbel_path.parent_path(), error);
    const std::string& out = std::get<std::string>(changed);
    if (auto failure = plan::save_atomically(xbel_path, [&out](const plan::WriteBytes& write) { return write(out); }))
        return failure;
    // Only a list that had no text before is made readable by its owner alone; an existing file
    // keeps its mode.
    if (!existed)
        ::chmod(xbel_path.c_str(), 0600);
    return std::nullopt;
}

} // namespace kestrin::planner
