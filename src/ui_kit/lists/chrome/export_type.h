#pragma once

#include <QString>

namespace pelvora {

// The two entries of a list's export menu; only "is it Excel" is ever asked.
enum class ExportType { print, excel };
QString exportTypeLabel(ExportType type); // "چاپ", "اکسل"
QString exportTypeName(ExportType type);  // "ExportType.print", "ExportType.excel"

} // namespace pelvora
