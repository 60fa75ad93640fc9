/*
 * A recursive-descent Reader walks the source with one cursor, building Elements whose Spans are
 * offsets into that source, and pushes namespace bindings while it reads a start tag, dropping
 * them when the element ends. The first failure's reason is kept, and each caller up the chain
 * passes it on unchanged. write_element walks the tree back, copying source bytes for whatever is
 * unchanged and rebuilding the rest. The Element methods set the flags the writer reads.
 */
#include "planner/xml_tree.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace kestrin::planner::xml {

namespace {

    // Deeper than any document this reads; a bound so that a hostile file cannot exhaust the stack.
    constexpr int max_depth = 64;

    // One namespace declaration; the scope is a stack with the innermost binding last.
    struct Binding {
        std::string prefix; // empty for the default namespace
        std::string uri;
    };

    // Encodes a code point as UTF-8 in one to four bytes; the only caller passes values already
    // checked in resolved. For example 0xE9 gives 0xC3 then 0xA9.
    void append_utf8(std::string& out, std::uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool is_blank(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    bool ends_name(char c)
    {
        return is_blank(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'';
    }

    // Reads with one cursor, at_, which each method moves past what it consumed; on failure at_
    // marks the place whose line the reason names.
    class Reader {
    public:
        explicit Reader(const std::string& text)
            : text_(text)
        {
        }

        std::variant<Document, std::string> document()
        {
            Document document;
            // The three-byte mark is stepped over, but since before_root starts at 0 it is still
            // written back.
            if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0)
                at_ = 3;
            if (!misc(true))
                return failure();
            document.before_root = { 0, at_ };
            if (!starts("<"))
                return fail("没有根元素");
            // The xml prefix is bound at the bottom of every scope, as XML itself fixes it;
            // declarations read later are pushed on top.
            std::vector<Binding> scope { { "xml", "http://www.w3.org/XML/1998/namespace" } };
            document.root = element(scope, 0);
            if (!document.root)
                return failure();
            // after_root starts right at the root's end, so the blanks and comments after it come
            // back as read.
            const std::size_t root_end = at_;
            if (!misc(false))
                return failure();
            // A DOCTYPE, or anything but blanks, comments and instructions, after the root stops
            // misc short of the end and lands here.
            if (at_ != text_.size())
                return fail("根元素之后还有内容");
            document.after_root = { root_end, at_ };
            return document;
        }

    private:
        bool starts(std::string_view prefix) const { return text_.compare(at_, prefix.size(), prefix) == 0; }

        void skip_blanks()
        {
            while (at_ < text_.size() && is_blank(text_[at_]))
                ++at_;
        }

        // Returns the reason a callee already recorded, for callers that only pass a failure up.
        std::string failure() const { return error_; }

        std::string fail(std::string_view why)
        {
            if (error_.empty()) {
                const auto line = 1
                    + std::count(
                        text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(std::min(at_, text_.size())), '\n');
                error_ = "第 " + std::to_string(line) + " 行：" + std::string(why);
            }
            return error_;
        }

        // Moves past `end`, which must come; false (with the reason) when it does not.
        bool skip_past(std::string_view end, std::string_view unclosed)
        {
            // Searches from at_ to the end; openers in between are not counted, so the first
            // closer ends the construct.
            const auto found = text_.find(end, at_);
            if (found == std::string::npos) {
                fail(unclosed);
                return false;
            }
            at_ = found + end.size();
            return true;
        }

        // Blanks, comments and processing instructions, and before the root a DOCTYPE.
        bool misc(bool before_root)
        {
            for (;;) {
                skip_blanks();
                if (starts("<!--")) {
                    if (!skip_past("-->", "注释没有结束"))
                        return false;
                } else if (starts("<?")) {
                    if (!skip_past("?>", "处理指令没有结束"))
                        return false;
                } else if (before_root && starts("<!DOCTYPE")) {
                    // An internal subset in brackets may hold '>'.
                    int brackets = 0;
                    for (;; ++at_) {
                        if (at_ >= text_.size()) {
                            fail("DOCTYPE 没有结束");
                            return false;
                        }
                        const char c = text_[at_];
                        if (c == '[')
                            ++brackets;
                        else if (c == ']')
                            --brackets;
                        else if (c == '>' && brackets == 0)
                            break;
                    }
                    // The loop breaks with at_ on the closing '>', so this steps past it.
                    ++at_;
                } else {
                    return true;
                }
            }
        }

        std::optional<std::string> name()
        {
            const std::size_t start = at_;
            while (at_ < text_.size() && !ends_name(text_[at_]))
                ++at_;
            // An empty name, as where a delimiter comes first, is refused.
            if (at_ == start) {
                fail("这里应是一个名称");
                return std::nullopt;
            }
            return text_.substr(start, at_ - start);
        }

        // Character data up to `end` (exclusive) with its references resolved.
        bool resolved(std::size_t from, std::size_t end, std::string& out)
        {
            for (std::size_t i = from; i < end; ++i) {
                if (text_[i] != '&') {
                    out += text_[i];
                    continue;
                }
                // The ';' must fall before end; one further on belongs to later text, so the
                // reference is refused.
                const auto semicolon = text_.find(';', i);
                if (semicolon == std::string::npos || semicolon >= end) {
                    // at_ moves to the '&' so that the reason names that line.
                    at_ = i;
                    fail("“&”之后没有以“;”结束的实体");
                    return false;
                }
                const std::string_view entity(text_.data() + i + 1, semicolon - i - 1);
                if (entity == "lt")
                    out += '<';
                else if (entity == "gt")
                    out += '>';
                else if (entity == "amp")
                    out += '&';
                else if (entity == "quot")
                    out += '"';
                else if (entity == "apos")
                    out += '\'';
                else if (entity.size() > 1 && entity[0] == '#') {
                    // Only a lowercase x marks hex: '#x41' reads '41' in base 16, giving 65, while
                    // '#X41' fails to parse and is refused.
                    const bool hex = entity[1] == 'x';
                    const std::string_view digits = entity.substr(hex ? 2 : 1);
                    std::uint32_t code = 0;
                    const auto [end, error]
                        = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
                    // A number too large for 32 bits makes from_chars report out of range, and
                    // trailing non-digits leave end short; both are refused, as are no digits at
                    // all.
                    const bool good = !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
                    // Zero, values past the last code point and surrogates never reach the
                    // encoder.
                    if (!good || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                        at_ = i;
                        fail("字符引用无效");
                        return false;
                    }
                    append_utf8(out, code);
                } else {
                    at_ = i;
                    fail("未知的实体");
                    return false;
                }
                i = semicolon;
            }
            return true;
        }

        // The part before the first colon, or empty for an unprefixed name, which then looks up
        // the default namespace.
        static std::string prefix_of(std::string_view qualified)
        {
            const auto colon = qualified.find(':');
            return colon == std::string_view::npos ? std::string() : std::string(qualified.substr(0, colon));
        }

        static std::string local_of(std::string_view qualified)
        {
            const auto colon = qualified.find(':');
            return std::string(colon == std::string_view::npos ? qualified : qualified.substr(colon + 1));
        }

        // Searches from the innermost binding out, so a redeclared prefix takes its nearest value;
        // an unbound prefix gives an empty URI.
        static std::string uri_of(const std::vector<Binding>& scope, const std::string& prefix)
        {
            for (auto binding = scope.rbegin(); binding != scope.rend(); ++binding) {
                if (binding->prefix == prefix)
                    return binding->uri;
            }
            return {};
        }

        std::unique_ptr<Element> element(std::vector<Binding>& scope, int depth)
        {
            // Depths 0 through 64 are read; the 66th nested level is refused.
            if (depth > max_depth) {
                fail("元素嵌套太深");
                return nullptr;
            }
            auto element = std::make_unique<Element>();
            const std::size_t start = at_;
            ++at_; // '<'
            auto element_name = name();
            if (!element_name)
                return nullptr;
            element->name = std::move(*element_name);
            // Bindings pushed while reading this start tag lie above this mark and are dropped
            // once the element ends.
            const std::size_t scope_size = scope.size();
            for (;;) {
                skip_blanks();
                if (at_ >= text_.size()) {
                    fail("元素“" + element->name + "”的开始标签没有结束");
                    return nullptr;
                }
                // A lone '/' not followed by '>' is not taken here and fails as an empty attribute
                // name.
                if (text_[at_] == '>' || starts("/>"))
                    break;
                auto attribute_name = name();
                if (!attribute_name)
                    return nullptr;
                skip_blanks();
                if (at_ >= text_.size() || text_[at_] != '=') {
                    fail("属性“" + *attribute_name + "”后面应是“=”");
                    return nullptr;
                }
                ++at_;
                skip_blanks();
                if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) {
                    fail("属性值应在引号之中");
                    return nullptr;
                }
                const char quote = text_[at_++];
                // The value runs to the next quote of the same kind, so the other kind may appear
                // inside it.
                const auto close = text_.find(quote, at_);
                if (close == std::string::npos) {
                    fail("属性值没有结束");
                    return nullptr;
                }
                if (text_.find('<', at_) < close) {
                    fail("属性值中不能有“<”");
                    return nullptr;
                }
                Attribute attribute { std::move(*attribute_name), {} };
                if (!resolved(at_, close, attribute.value))
                    return nullptr;
                at_ = close + 1;
                // Declarations join the scope as they are read, so they already apply to this
                // element's own name below; the attribute itself is still kept in the list.
                if (attribute.name == "xmlns")
                    scope.push_back({ "", attribute.value });
                else if (attribute.name.compare(0, 6, "xmlns:") == 0)
                    scope.push_back({ attribute.name.substr(6), attribute.value });
                element->attributes.push_back(std::move(attribute));
            }
            // Resolved only after every attribute is read, so an xmlns on this same tag counts;
            // attribute names get no namespace.
            element->namespace_uri = uri_of(scope, prefix_of(element->name));
            element->local_name = local_of(element->name);
            // A self-closing tag gets no start_tag span, so after any change its tag is built
            // afresh.
            if (starts("/>")) {
                at_ += 2;
            } else {
                ++at_;
                element->start_tag = Span { start, at_ };
                if (!content(*element, scope, depth))
                    return nullptr;
            }
            // Drops this element's bindings so that its siblings do not see them.
            scope.resize(scope_size);
            element->read_from = Span { start, at_ };
            return element;
        }

        bool content(Element& element, std::vector<Binding>& scope, int depth)
        {
            for (;;) {
                const std::size_t start = at_;
                if (at_ >= text_.size()) {
                    fail("元素“" + element.name + "”没有结束");
                    return false;
                }
                if (starts("</")) {
                    at_ += 2;
                    const auto end_name = name();
                    if (!end_name)
                        return false;
                    // End tags match by the name as written, so <a:x> closed by </b:x> is refused
                    // even where both prefixes name one namespace.
                    if (*end_name != element.name) {
                        fail("结束标签“" + *end_name + "”与“" + element.name + "”不配");
                        return false;
                    }
                    skip_blanks();
                    if (at_ >= text_.size() || text_[at_] != '>') {
                        fail("结束标签没有结束");
                        return false;
                    }
                    ++at_;
                    return true;
                }
                if (starts("<!--")) {
                    if (!skip_past("-->", "注释没有结束"))
                        return false;
                    element.children.emplace_back(Raw { text_.substr(start, at_ - start), {} });
                } else if (starts("<![CDATA[")) {
                    if (!skip_past("]]>", "CDATA 没有结束"))
                        return false;
                    // The value drops the 9 bytes of '<![CDATA[' and the 3 of ']]>', and resolves
                    // no entities inside.
                    element.children.emplace_back(
                        Raw { text_.substr(start, at_ - start), text_.substr(start + 9, at_ - start - 12) });
                } else if (starts("<?")) {
                    if (!skip_past("?>", "处理指令没有结束"))
                        return false;
                    element.children.emplace_back(Raw { text_.substr(start, at_ - start), {} });
                } else if (starts("<")) {
                    auto child = this->element(scope, depth + 1);
                    if (!child)
                        return false;
                    element.children.emplace_back(std::move(child));
                } else {
                    // With no further '<', the text runs to the end, and the next pass refuses the
                    // unclosed element.
                    const std::size_t end = std::min(text_.find('<', at_), text_.size());
                    Raw raw { text_.substr(start, end - start), {} };
                    if (!resolved(start, end, raw.value))
                        return false;
                    at_ = end;
                    element.children.emplace_back(std::move(raw));
                }
            }
        }

        // A reference: the string must outlive the Reader, which read arranges by parsing the
        // Document's own source.
        const std::string& text_;
        std::size_t at_ { 0 };
        std::string error_;
    };

    void write_element(std::string& out, const std::string& source, const Element& element)
    {
        // An element read and never changed is copied whole from the source, children included; an
        // element without a span always takes the rebuilding path.
        if (!element.changed && element.read_from) {
            out.append(source, element.read_from->begin, element.read_from->end - element.read_from->begin);
            return;
        }
        // While only children changed, the start tag is copied as read, keeping its quoting and
        // spacing.
        if (element.start_tag && !element.attributes_changed) {
            out.append(source, element.start_tag->begin, element.start_tag->end - element.start_tag->begin);
        } else {
            // Rebuilt tags put every value in double quotes, escaped again since values are held
            // resolved.
            out += '<';
            out += element.name;
            for (const Attribute& attribute : element.attributes) {
                out += ' ';
                out += attribute.name;
                out += "=\"";
                append_escaped(out, attribute.value);
                out += '"';
            }
            // Without children the rebuilt tag closes itself, so a read <a></a> whose attributes
            // change comes back as <a/>.
            if (element.children.empty()) {
                out += "/>";
                return;
            }
            out += '>';
        }
        for (const Node& child : element.children) {
            if (const auto* raw = std::get_if<Raw>(&child))
                out += raw->text;
            else
                write_element(out, source, *std::get<std::unique_ptr<Element>>(child));
        }
        out += "</";
        out += element.name;
        out += '>';
    }

}

const std::string* Element::attribute(std::string_view attribute_name) const
{
    for (const Attribute& attribute : attributes) {
        if (attribute.name == attribute_name)
            return &attribute.value;
    }
    return nullptr;
}

void Element::set_attribute(std::string_view attribute_name, std::string_view value)
{
    // Both flags are set even where the value stays the same; the first attribute of that name is
    // the one replaced.
    changed = true;
    attributes_changed = true;
    for (Attribute& attribute : attributes) {
        if (attribute.name == attribute_name) {
            attribute.value = value;
            return;
        }
    }
    attributes.push_back({ std::string(attribute_name), std::string(value) });
}

// Direct children only, matched on the resolved namespace URI and local name; an unprefixed
// element outside any default namespace has an empty URI.
std::vector<Element*> Element::elements(std::string_view uri, std::string_view local) const
{
    std::vector<Element*> found;
    for (const Node& child : children) {
        if (const auto* element = std::get_if<std::unique_ptr<Element>>(&child)) {
            if ((*element)->namespace_uri == uri && (*element)->local_name == local)
                found.push_back(element->get());
        }
    }
    return found;
}

void Element::add_raw(std::string_view indent, std::string text)
{
    // Only changed is set, so the start tag as read is still written.
    changed = true;
    std::optional<Raw> closing;
    // A trailing child of blanks only is taken as the indentation before the end tag and moved
    // after the new text: children ending in "\n" with indent "\n  " end as "\n  ", the text,
    // "\n".
    if (!children.empty()) {
        if (auto* raw = std::get_if<Raw>(&children.back());
            raw != nullptr && raw->text.find_first_not_of(" \t\r\n") == std::string::npos) {
            closing = std::move(*raw);
            children.pop_back();
        }
    }
    children.emplace_back(Raw { std::string(indent), std::string(indent) });
    children.emplace_back(Raw { std::move(text), {} });
    if (closing)
        children.emplace_back(std::move(*closing));
}

std::variant<Document, std::string> read(std::string text)
{
    Document document;
    document.source = std::move(text);
    // The Reader refers to document.source, which stays put while it parses.
    auto result = Reader(document.source).document();
    if (auto* refusal = std::get_if<std::string>(&result))
        return std::move(*refusal);
    Document& read = std::get<Document>(result);
    // Moving the string afterwards keeps every Span valid, since spans hold offsets, not pointers.
    read.source = std::move(document.source);
    return std::move(read);
}

std::string write(const Document& document)
{
    std::string out;
    out.reserve(document.source.size() + 1024);
    out.append(document.source, document.before_root.begin, document.before_root.end - document.before_root.begin);
    // before_root, the root's span and after_root cover the source end to end, so an untouched
    // document writes back its exact bytes.
    write_element(out, document.source, *document.root);
    out.append(document.source, document.after_root.begin, document.after_root.end - document.after_root.begin);
    return out;
}

// Escapes all five named characters, so the result fits double- or single-quoted values and
// character data alike.
void append_escaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
}

} // namespace kestrin::planner::xml
