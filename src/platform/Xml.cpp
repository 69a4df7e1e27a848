#include "platform/Xml.h"

#include <QDomDocument>
#include <QString>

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
  return IsNull() ? std::string() : ToStd(fImpl->element.text());
}

void XmlElement::SetText(const std::string& AText) {
  if (IsNull()) return;
  QDomElement& element = fImpl->element;
  while (!element.firstChild().isNull()) element.removeChild(element.firstChild());
  if (!AText.empty()) element.appendChild(element.ownerDocument().createTextNode(FromStd(AText)));
}

struct XmlDocument::Impl {
  QDomDocument document;
};

XmlDocument::XmlDocument() : fImpl(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

bool XmlDocument::Parse(const std::string& AText, std::string* AError) {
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
