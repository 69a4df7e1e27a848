#pragma once
// A small XML document adapter (Qt Xml underneath): elements with text content, found and
// added by name, written indented. Enough for the settings file; not a general DOM.
//
// Not thread-safe: one document is used by one thread at a time.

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
  // The concatenated text content (UTF-8); empty for a null element.
  std::string Text() const;
  // Replaces the content by one text node (an empty text leaves the element empty).
  void SetText(const std::string& AText);

 private:
  friend class XmlDocument;
  struct Impl;
  std::unique_ptr<Impl> fImpl;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Replaces the document by the parsed AText (UTF-8). On a syntax error returns false and
  // AError (when given) receives a description with line and column.
  bool Parse(const std::string& AText, std::string* AError = nullptr);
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
