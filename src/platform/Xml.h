#pragma once
// A small XML document adapter (Qt Xml underneath): elements with text content, found and
// added by name, written indented. Enough for the settings file; not a general DOM.
//
// Element text is a byte string, kept exactly. Text that XML 1.0 cannot carry unchanged (bytes
// that are not UTF-8, control characters including tab and line ends, U+FFFE and U+FFFF, a
// text of spaces only) is stored percent-encoded in an element marked escaped="percent": each
// byte of such a character, each space and each "%" is written %XX, the rest as it is, e.g.
// <MainPath escaped="percent">/music/a%1Bb%E9</MainPath>. Any other text is written as it is,
// without the attribute, and reads back unchanged.
//
// Not thread-safe: one document is used by one thread at a time.

#include <cstddef>
#include <memory>
#include <string>

namespace tunesorter {

class XmlElement {
 public:
  XmlElement();
  ~XmlElement();
  XmlElement(const XmlElement& AOther);
  XmlElement& operator=(const XmlElement& AOther);

  // False for the empty handle returned when a child is not found.
  bool IsNull() const;
  std::string Name() const;
  // The first child element named AName, or a null element.
  XmlElement FindChild(const std::string& AName) const;
  // Adds a child element AName at the end and returns it.
  XmlElement AppendChild(const std::string& AName);
  // The text content exactly as SetText stored it (decoded when escaped); empty for a null
  // element.
  std::string Text() const;
  // Replaces the content by one text node (an empty text leaves the element empty), escaped
  // when XML cannot carry it as it is.
  void SetText(const std::string& AText);

 private:
  friend class XmlDocument;
  struct Impl;
  std::unique_ptr<Impl> fImpl;
};

// Bounds of a text that XmlDocument::Parse accepts; a text beyond them fails at once, before
// any tree is built.
struct XmlParseLimits {
  size_t fMaxBytes = size_t{1} << 20;
  int fMaxDepth = 64;  // elements inside each other
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Replaces the document by the parsed AText (UTF-8). On a syntax error, or a text beyond
  // ALimits, returns false and AError (when given) receives a description.
  bool Parse(const std::string& AText, std::string* AError = nullptr,
             const XmlParseLimits& ALimits = XmlParseLimits());
  // The element AName among the document's top-level nodes, or a null element.
  XmlElement FindTopLevel(const std::string& AName) const;
  // Makes a new root element AName (the document must be empty) and returns it.
  XmlElement CreateRoot(const std::string& AName);
  // True when the document holds any top-level node.
  bool HasContent() const;
  // The document as UTF-8 text with an XML declaration, each child indented on its own line.
  std::string ToText() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> fImpl;
};

}  // namespace tunesorter
