#pragma once

#include <string>

namespace dbtool {

// data/postgres.sql as built into the program: the tables on a PostgreSQL server.
const std::string& postgresSchema();

struct SqlRow {
    std::string columns; // "用户, 密码, ..."
    std::string values;  // "'管理员', 'admin', ...", as SQL literals
};

// The one user of the delivered cysj.db (data/cysj.sql), the administrator with every permission.
const SqlRow& deliveredAdministrator();

} // namespace dbtool
