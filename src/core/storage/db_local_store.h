/*
 * Gives sign-out a way to empty get_response_table, through an AppDatabase it co-owns and needs
 * only as a forward declaration here.
 */
#pragma once

#include "core/storage/local_store.h"

#include <memory>

namespace pelvora {

class AppDatabase;

// LocalStore over get_response_table.
class DbLocalStore : public LocalStore {
public:
    explicit DbLocalStore(std::shared_ptr<AppDatabase> database);
    QCoro::Task<void> clearResponseCache() override;

private:
    std::shared_ptr<AppDatabase> database_;
};

} // namespace pelvora
