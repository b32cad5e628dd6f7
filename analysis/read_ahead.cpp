// read_ahead.cpp - the reader's thread: it fills the batches handed back
// (or new ones, up to the few allowed) and passes them on in order.
#include "analysis/read_ahead.h"

namespace zenqauv::analysis {

ReadAhead::ReadAhead(LogReader &reader, std::istream *stream, size_t batchRows, size_t batches,
                     std::function<void()> interrupt)
    : reader_(reader), stream_(stream), batchRows_(batchRows < 1 ? 1 : batchRows), full_(batches),
      empty_(batches + 1), interrupt_(std::move(interrupt)) {
    for (size_t k = 0; k < (batches < 1 ? 1 : batches); ++k) empty_.push(std::make_unique<RowBatch>());
    thread_ = std::thread([this] { read(); });
}

ReadAhead::~ReadAhead() {
    stop();
    full_.close();
    thread_.join();
}

void ReadAhead::stop() {
    empty_.close();
    if (interrupt_) interrupt_();
}

void ReadAhead::read() {
    std::unique_ptr<RowBatch> batch;
    while (empty_.pop(batch)) {
        batch->rows.resize(batchRows_);
        batch->fields.resize(batchRows_);
        size_t n = 0;
        while (n < batchRows_ && reader_.next(batch->rows[n])) {
            batch->fields[n] = reader_.fields();
            ++n;
        }
        batch->size = n;
        batch->at = stream_ != nullptr ? static_cast<double>(stream_->tellg()) : -1.0;
        if (n > 0 && !full_.push(std::move(batch))) return;
        if (n < batchRows_) break;  // the end of the log, or a fatal fault
    }
    full_.close();
}

std::unique_ptr<RowBatch> ReadAhead::take() {
    std::unique_ptr<RowBatch> batch;
    if (!full_.pop(batch)) return nullptr;
    return batch;
}

void ReadAhead::give(std::unique_ptr<RowBatch> batch) {
    if (batch) empty_.push(std::move(batch));
}

}  // namespace zenqauv::analysis
