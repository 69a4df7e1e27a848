#include "platform/Xml.h"

#include <QDomDocument>
#include <QString>
#include <QXmlStreamReader>
#include <cstdint>

#include "platform/Utf16.h"

namespace tunesorter {
namespace {

constexpr int kIndent = 2;
const char* const kDeclaration = R"(version="1.0" encoding="UTF-8")";

QString FromStd(const std::string& AText) {
  return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}
std::string ToStd(const QString& AText) {
  return AText.toStdString();
}

// The attribute that marks an escaped value, and its value.
const char* const kEscapedAttribute = "escaped";
const char* const kEscapedForm = "percent";

// True when XML 1.0 carries ACode in element content and reads it back unchanged: tab, line
// feed and carriage return are excluded too, since a reader normalises line ends.
bool IsPlainCodePoint(char32_t ACode) {
  return ACode >= 0x20 && ACode != 0xFFFE && ACode != 0xFFFF;
}

// True when AText can be written as it is: valid UTF-8 of plain code points, and not made of
// spaces only (a parser drops a text node of white space).
bool IsPlainText(const std::string& AText) {
  bool allSpaces = !AText.empty();
  for (size_t i = 0; i < AText.size();) {
    char32_t code = 0;
    const size_t length = DecodeUtf8(AText, i, code);
    if (length == 0 || !IsPlainCodePoint(code)) return false;
    if (code != U' ') allSpaces = false;
    i += length;
  }
  return !allSpaces;
}

// Every byte that is not part of a plain code point, every space and every "%" as %XX; the
// rest unchanged.
std::string PercentEncode(const std::string& AText) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < AText.size();) {
    char32_t code = 0;
    const size_t length = DecodeUtf8(AText, i, code);
    if (length != 0 && IsPlainCodePoint(code) && code != U' ' && code != U'%') {
      out.append(AText, i, length);
      i += length;
      continue;
    }
    const size_t count = length == 0 ? 1 : length;
    for (size_t k = 0; k < count; ++k) {
      const auto byte = static_cast<uint8_t>(AText[i + k]);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
    i += count;
  }
  return out;
}

int HexValue(char AChar) {
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'A' && AChar <= 'F') return AChar - 'A' + 10;
  if (AChar >= 'a' && AChar <= 'f') return AChar - 'a' + 10;
  return -1;
}

// The bytes of a percent-encoded text; a "%" without two hexadecimal digits stays as it is.
std::string PercentDecode(const std::string& AText) {
  std::string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == '%' && i + 2 < AText.size()) {
      const int high = HexValue(AText[i + 1]);
      const int low = HexValue(AText[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += AText[i];
  }
  return out;
}

// False when elements nest deeper than AMaxDepth, found by one linear pass that stops there:
// the document tree is built only for a text that passes. A syntax error is left to the
// document parser, which reports it.
bool WithinDepth(const QByteArray& AText, int AMaxDepth) {
  QXmlStreamReader reader(AText);
  int depth = 0;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        if (++depth > AMaxDepth) return false;
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace

struct XmlElement::Impl {
  QDomElement element;
};

XmlElement::XmlElement() : fImpl(std::make_unique<Impl>()) {}
XmlElement::~XmlElement() = default;
XmlElement::XmlElement(const XmlElement& AOther) : fImpl(std::make_unique<Impl>(*AOther.fImpl)) {}
XmlElement& XmlElement::operator=(const XmlElement& AOther) {
  *fImpl = *AOther.fImpl;
  return *this;
}

bool XmlElement::IsNull() const {
  return fImpl->element.isNull();
}

std::string XmlElement::Name() const {
  return ToStd(fImpl->element.tagName());
}

XmlElement XmlElement::FindChild(const std::string& AName) const {
  XmlElement result;
  if (!IsNull()) result.fImpl->element = fImpl->element.firstChildElement(FromStd(AName));
  return result;
}

XmlElement XmlElement::AppendChild(const std::string& AName) {
  XmlElement result;
  if (IsNull()) return result;
  QDomElement child = fImpl->element.ownerDocument().createElement(FromStd(AName));
  fImpl->element.appendChild(child);
  result.fImpl->element = child;
  return result;
}

std::string XmlElement::Text() const {
  if (IsNull()) return {};
  const std::string text = ToStd(fImpl->element.text());
  if (fImpl->element.attribute(kEscapedAttribute) == kEscapedForm) return PercentDecode(text);
  return text;
}

void XmlElement::SetText(const std::string& AText) {
  if (IsNull()) return;
  QDomElement& element = fImpl->element;
  while (!element.firstChild().isNull()) element.removeChild(element.firstChild());
  element.removeAttribute(kEscapedAttribute);
  if (AText.empty()) return;
  std::string stored = AText;
  if (!IsPlainText(AText)) {
    element.setAttribute(kEscapedAttribute, kEscapedForm);
    stored = PercentEncode(AText);
  }
  element.appendChild(element.ownerDocument().createTextNode(FromStd(stored)));
}

struct XmlDocument::Impl {
  QDomDocument document;
};

XmlDocument::XmlDocument() : fImpl(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

bool XmlDocument::Parse(const std::string& AText, std::string* AError, const XmlParseLimits& ALimits) {
  if (AText.size() > ALimits.fMaxBytes) {
    if (AError) *AError = "larger than " + std::to_string(ALimits.fMaxBytes) + " bytes";
    return false;
  }
  if (!WithinDepth(QByteArray::fromStdString(AText), ALimits.fMaxDepth)) {
    if (AError) *AError = "nested deeper than " + std::to_string(ALimits.fMaxDepth) + " elements";
    return false;
  }
  QDomDocument document;
  QString message;
  int line = 0;
  int column = 0;
  if (!document.setContent(QByteArray::fromStdString(AText), &message, &line, &column)) {
    if (AError) {
      *AError = ToStd(message) + " (line " + std::to_string(line) + ", column " +
                std::to_string(column) + ")";
    }
    return false;
  }
  // Written back, the declaration keeps the writer's own form.
  const QDomNode first = document.firstChild();
  if (first.isProcessingInstruction() && first.toProcessingInstruction().target() == "xml") {
    document.replaceChild(document.createProcessingInstruction("xml", kDeclaration), first);
  }
  fImpl->document = document;
  return true;
}

XmlElement XmlDocument::FindTopLevel(const std::string& AName) const {
  XmlElement result;
  for (QDomNode node = fImpl->document.firstChild(); !node.isNull(); node = node.nextSibling()) {
    if (node.isElement() && node.toElement().tagName() == FromStd(AName)) {
      result.fImpl->element = node.toElement();
      break;
    }
  }
  return result;
}

XmlElement XmlDocument::CreateRoot(const std::string& AName) {
  QDomDocument& document = fImpl->document;
  if (document.firstChild().isNull()) {
    document.appendChild(
        document.createProcessingInstruction("xml", kDeclaration));
  }
  XmlElement result;
  result.fImpl->element = document.createElement(FromStd(AName));
  document.appendChild(result.fImpl->element);
  return result;
}

bool XmlDocument::HasContent() const {
  return !fImpl->document.firstChild().isNull();
}

std::string XmlDocument::ToText() const {
  return fImpl->document.toByteArray(kIndent).toStdString();
}

}  // namespace tunesorter
