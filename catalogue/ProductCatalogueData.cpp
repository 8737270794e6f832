// The per-model configuration the program ships. Only the Q7-Mira's rows and the rows
// that are fixed for the whole product line are filled in; rows for the maker's other
// products are configuration of the same shape and go into the matching table.

#include "catalogue/ProductCatalogue.h"

namespace vantor
{
namespace
{
// clang-format off

// ---- Display names (model id to name) ------------------------------------------------
const ModelNameRow modelNames[] = {
    { 2054, "Q7-Mira" },
};

// ---- Port-name wildcards, tested in order; the first match decides --------------------
// Rows that map to unknownModel stand ahead of a general row of the same family.
const PortWildcardRow portWildcards[] = {
    { "*q7?mira*", q7MiraModel },
};

// ---- Firmware file rules: (first model, last model, one of, none of) --------------------
const FirmwareFileRule firmwareFileRules[] = {
    { 2054, 2054, { "*q7_mira_*", nullptr, nullptr }, { nullptr, nullptr } },
};

// ---- Models flashed with the blhost tool ----------------------------------------------
const ModelRange blhostModels[] = {
    { 2054, 2058 },
    { 2067, 2078 },
};

// ---- Product id asked of the firmware server: series that share their firmware ---------
const ModelMappingRow serverProductIdCollapses[] = {
    { 2067, 2072, 2056 },
    { 2073, 2078, 2058 },
};

// clang-format on

template <typename Row, size_t n>
std::vector<Row> rows (const Row (&table)[n])
{
    return std::vector<Row> (table, table + n);
}

ProductTables makeShippedTables()
{
    ProductTables tables;
    tables.names = rows (modelNames);
    tables.portWildcards = rows (portWildcards);
    tables.firmwareFileRules = rows (firmwareFileRules);
    tables.blhostModels = rows (blhostModels);
    tables.serverProductIdCollapses = rows (serverProductIdCollapses);
    return tables;
}
} // namespace

const ProductTables& shippedProductTables()
{
    static const ProductTables tables = makeShippedTables();
    return tables;
}

} // namespace vantor
