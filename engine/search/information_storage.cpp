/*
 * Holds the registered file types, the fixed category nodes and an index from extension to type.
 * Types are kept in registration order, which decides both which type matches a unit first and
 * which type an extension belongs to. Because each type is owned through a unique pointer, a
 * returned type keeps its address as more are added. Only AddFileCategories builds the extension
 * index and the categories, so it must run after the types are registered for lookups by file name
 * to find them.
 */
#include "engine/search/information_storage.h"

#include <utility>

#include "engine/byte_order.h"

namespace {

// Characters stripped around each extension, so "*.jpg" and " .jpg;" both index as "jpg".
constexpr std::u16string_view kExtensionTrim = u",; *.";
constexpr std::u16string_view kExtensionSeparators = u",;";
// Used for SecondSize when a new type is given 0.
constexpr std::int32_t kDefaultSecondSize = 50;

struct CategoryNode {
    std::int32_t code;
    std::u16string_view name;
};

// AddFileCategories builds one category node per entry, in this order.
constexpr CategoryNode kCategoryNodes[] = {
    {-148, u"Japan Documents"}, {-80, u"Executable"},
    {-144, u"Documents"},       {-147, u"Text Documents"},
    {-146, u"Microsoft Office Documents"}, {-145, u"Misc Documents"},
    {-48, u"Archives"},         {-64, u"Databases"},
    {-115, u"Images"},          {-117, u"Fotos"},
    {-120, u"Video"},           {-122, u"Audio"},
    {-112, u"Media"},           {-128, u"Mobile"},
};

// Only a to z are changed; every other unit, including letters outside ASCII, stays as it is.
std::u16string asciiUpper(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return upper;
}

// Text made only of trim characters gives an empty view.
std::u16string_view trimExtension(std::u16string_view text) {
    std::size_t first = text.find_first_not_of(kExtensionTrim);
    if (first == std::u16string_view::npos) return {};
    std::size_t last = text.find_last_not_of(kExtensionTrim);
    return text.substr(first, last - first + 1);
}

}  // namespace

CInformationStorage::CInformationStorage(std::u16string baseKey) : baseKey_(std::move(baseKey)) {}

CFileType* CInformationStorage::AddFileType(std::int32_t categoryCode, std::uint16_t signatureId,
                                            std::int32_t defaultSizeKb, std::int32_t secondSize,
                                            std::u16string_view name, std::u16string_view description,
                                            std::u16string_view categoryText,
                                            std::u16string_view namePrefix,
                                            std::u16string_view extension,
                                            std::u16string_view extensionList) {
    auto type = std::make_unique<CFileType>();
    FileTypeImage& image = type->image();
    image.Enabled = 1;
    image.Reserved1 = 0;
    image.Reserved2 = 1;
    image.CategoryCode = categoryCode;
    image.SignatureId = signatureId;
    image.DefaultSizeKb = defaultSizeKb;
    image.SecondSize = secondSize == 0 ? kDefaultSecondSize : secondSize;
    setImageText(image.Description, description);
    setImageText(image.CategoryText, categoryText);
    setImageText(image.NamePrefix, namePrefix);
    setImageText(image.Extension, extension);
    setImageText(image.ExtensionList, extensionList);
    // A type given no name is named by its extension.
    setImageText(image.Name, name.empty() ? extension : name);
    return RegisterFileType(std::move(type));
}

// No shell icon service here: a type's icon stays empty.
CFileType* CInformationStorage::RegisterFileType(std::unique_ptr<CFileType> type) {
    // A null type is refused with null; otherwise the store takes ownership.
    if (!type) return nullptr;
    types_.push_back(std::move(type));
    return types_.back().get();
}

// The first registered type with the id wins; with none, defaultType_ is returned instead.
CFileType* CInformationStorage::FindFileType(std::uint16_t id) const {
    for (const auto& type : types_) {
        if (type->signatureId() == id) return type.get();
    }
    return defaultType_;
}

// A non-zero code is tried first, and FindFileType already falls back to defaultType_, so the file
// name is used only when the code is 0 or that lookup yields null.
CFileType* CInformationStorage::GetFileType(std::uint16_t& typeCode, const char16_t* fileName) const {
    if (typeCode != 0) {
        if (CFileType* type = FindFileType(typeCode)) return type;
    }
    if (fileName == nullptr) return defaultType_;
    std::u16string_view name(fileName);
    std::size_t dot = name.rfind(u'.');
    // A name without a dot gives null, not the default type.
    if (dot == std::u16string_view::npos) return nullptr;
    // Only the text after the last dot counts, upper-cased: "a.tar.Gz" looks up "GZ".
    auto found = extensionIndex_.find(asciiUpper(name.substr(dot + 1)));
    if (found == extensionIndex_.end()) return nullptr;
    // A type found by name writes its id back into the caller's code.
    typeCode = found->second->signatureId();
    return found->second;
}

CFileType* CInformationStorage::FindCategory(std::int32_t categoryCode) const {
    for (const auto& node : categories_) {
        if (node->categoryCode() == categoryCode) return node.get();
    }
    return nullptr;
}

// Types are tried in registration order; the first whose signatures are met wins.
const CFileType* CInformationStorage::MatchUnit(std::span<const std::uint8_t> unit) const {
    for (const auto& type : types_) {
        if (type->Matches(unit)) return type.get();
    }
    return nullptr;
}

// Rebuilds both the categories and the extension index from scratch, so calling it again after
// registering more types indexes those too.
void CInformationStorage::AddFileCategories() {
    categories_.clear();
    for (const CategoryNode& node : kCategoryNodes) {
        categories_.push_back(std::make_unique<CFileType>(node.code, node.name));
    }
    extensionIndex_.clear();
    for (const auto& type : types_) {
        IndexExtensions(type->extension(), type.get());
        std::u16string_view list = type->extensionList();
        std::size_t separator;
        // Each part before a comma or semicolon is indexed; the separator and any trim characters
        // after it are then skipped, so "jpg; jpeg,,jpe" yields jpg, jpeg and jpe.
        while ((separator = list.find_first_of(kExtensionSeparators)) != std::u16string_view::npos) {
            IndexExtensions(list.substr(0, separator), type.get());
            list.remove_prefix(separator);
            std::size_t next = list.find_first_not_of(kExtensionTrim);
            list.remove_prefix(next == std::u16string_view::npos ? list.size() : next);
        }
        // Indexes the part after the last separator, or the whole list when it has none.
        IndexExtensions(list, type.get());
    }
}

// An extension already indexed keeps its type, so among types that share one, the first registered
// wins.
void CInformationStorage::IndexExtensions(std::u16string_view text, CFileType* type) {
    std::u16string_view trimmed = trimExtension(text);
    if (trimmed.empty()) return;
    // Keys are upper case, so an upper-case key equals any spelling of it.
    extensionIndex_.try_emplace(asciiUpper(trimmed), type);
}

// Returns false when there are fewer bytes than one image. The id is read little-endian from the
// stored image.
bool CInformationStorage::ApplyStoredType(std::span<const std::uint8_t> stored) {
    if (stored.size() < kFileTypeImageSize) return false;
    auto id = engine::loadLittleEndian<std::uint16_t>(stored.data() + offsetof(FileTypeImage, SignatureId));
    // A type that FindFileType returns for the id has only its image replaced and keeps its own
    // signatures; otherwise the stored form, signatures included, is loaded and registered as a
    // new type.
    if (CFileType* known = FindFileType(id)) return known->CopyImage(stored.data()) == 1;
    return RegisterFileType(CFileType::FromStoredForm(stored)) != nullptr;
}
