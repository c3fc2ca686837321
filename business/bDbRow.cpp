#include "bDbRow.h"

#include "bValue.h"

#include <cmath>

bool BuildRow::open(const std::string& sql)
{
    rs_ = DBOpenRecordset(sql, true);
    if (!rs_)
        state_.failed = true;
    return rs_ != nullptr;
}

bool BuildRow::hasRow() const
{
    return rs_ && !rs_->IsEOF();
}

Variant BuildRow::value(const std::string& column)
{
    if (state_.failed)
        return {};
    if (!hasRow()) {
        state_.failed = true;
        if (rs_)   // an unopened recordset has had its box already
            ReportMissingRow(table_);
        return {};
    }
    if (!rs_->HasField(column)) {
        state_.failed = true;
        ReportMissingColumn(table_, column);
        return {};
    }
    return rs_->Field(column);
}

std::string BuildRow::text(const std::string& column)
{
    return VariantText(value(column));
}

double BuildRow::number(const std::string& column)
{
    return value(column).toDouble();
}

bool BuildRow::close()
{
    return RsClose(rs_);
}

std::string VariantText(const Variant& value)
{
    if (value.isDouble())
        return DecimalText(value.toDouble());
    return value.toString();
}

void ReportMissingRow(const std::string& table)
{
    DbClearErrors();
    DbAddError(DbErr::Misuse, "カレント行がありません (" + table + ")。");
    ShowDBError();
    DbClearErrors();
}

void ReportMissingColumn(const std::string& table, const std::string& column)
{
    DbClearErrors();
    DbAddError(DbErr::NotFound, "項目 '" + column + "' がありません (" + table + ")。");
    ShowDBError();
    DbClearErrors();
}

std::optional<double> VariantNumber(const Variant& value)
{
    if (value.isNumber())
        return value.toDouble();
    double d = 0;
    if (!value.isText() || !ParseNumberText(value.toString(), d))
        return std::nullopt;
    return d;
}

std::optional<std::int16_t> VariantInt16(const Variant& value)
{
    const std::optional<double> d = VariantNumber(value);
    if (!d)
        return std::nullopt;
    const double r = std::nearbyint(*d);
    if (!(r >= -32768 && r <= 32767))
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::int16_t ToInt16Saturated(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 32767)
        return 32767;
    if (value <= -32768)
        return -32768;
    return static_cast<std::int16_t>(value);
}

std::string SqlNumber(double value)
{
    return DecimalText(value);
}

std::string SqlText(const std::string& value)
{
    return "'" + SqlQuote(value) + "'";
}
