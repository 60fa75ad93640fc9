// A small XML reader and writer for the desktop's recent files (recent_files.h): the document as a tree of
// elements and text, each node remembering the bytes it was read from, so that writing the tree gives back
// those bytes for every element left as it was and writes afresh only what was changed or added. Other
// programs' entries so come back byte for byte. Reads elements, attributes, text, the five named entities
// and character references, CDATA, comments, processing instructions and a DOCTYPE (the last three kept
// as they are); resolves namespace prefixes. Refuses, with the line, what is not well-formed. Knows no
// XBEL.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kestrin::planner::xml {

struct Attribute {
    std::string name; // as written, prefix included
    std::string value; // entities resolved
};

struct Span {
    std::size_t begin { 0 };
    std::size_t end { 0 };
};

struct Element;

// Text, a comment, a processing instruction or CDATA: kept as written.
struct Raw {
    std::string text; // as written, for the writer
    std::string value; // character data with entities resolved; empty for comments and instructions
};

using Node = std::variant<Raw, std::unique_ptr<Element>>;

struct Element {
    std::string name; // as written, prefix included
    std::string namespace_uri; // the prefix's namespace, or the default namespace in scope
    std::string local_name;
    std::vector<Attribute> attributes;
    std::vector<Node> children;
    // Where the element was read; none for an element made since. An element read and changed since is
    // `changed`, and written afresh down to its children, each of which is still written from its bytes
    // where it is unchanged itself.
    std::optional<Span> read_from;
    bool changed { false };
    // The start tag as read, written again while the attributes are as they were; none for an empty
    // element written as one tag (<a/>), which has no start tag of its own.
    std::optional<Span> start_tag;
    bool attributes_changed { false };

    [[nodiscard]] const std::string* attribute(std::string_view attribute_name) const;
    // Sets the attribute, adding it at the end where it is missing, and marks the element and its attributes
    // changed.
    void set_attribute(std::string_view attribute_name, std::string_view value);
    // The child elements of this namespace and local name.
    [[nodiscard]] std::vector<Element*> elements(std::string_view uri, std::string_view local) const;
    // Adds text as written (an element, say, written by the caller) as the last child, after `indent` and
    // before the blanks that close this element, and marks this element changed.
    void add_raw(std::string_view indent, std::string text);
};

struct Document {
    std::string source;
    Span before_root; // the XML declaration, comments and DOCTYPE before the root element
    std::unique_ptr<Element> root;
    Span after_root;
};

// The document, or why it is not well-formed, in one line that names the line.
[[nodiscard]] std::variant<Document, std::string> read(std::string text);

// The document's text: the bytes read for what is unchanged, the rest written with attributes in double
// quotes and the five characters that need it escaped.
[[nodiscard]] std::string write(const Document& document);

// Text escaped for an attribute value in double quotes, or for character data.
void append_escaped(std::string& out, std::string_view text);

} // namespace kestrin::planner::xml
