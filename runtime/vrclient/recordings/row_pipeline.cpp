#include "recordings/row_pipeline.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace runtime {
namespace {

constexpr std::size_t kBatchRows = 2048;
constexpr std::size_t kBatches = 3;

// Rows as read, then with their fields read.
struct Batch {
    std::string text;
    std::vector<std::size_t> ends;  // of each row's text in `text`
    std::vector<long> rows;
    std::size_t count = 0;
    std::size_t expectedRows = 0;  // where known by this batch: room to make
    std::string readError;         // what reading the text found after the rows
    bool last = false;
    std::vector<PolledRows::Parsed> parsed;
    std::size_t parsedCount = 0;  // rows whose fields read well
    std::string parseError;       // about the row after those

    std::string_view line(std::size_t i) const {
        const std::size_t start = i == 0 ? 0 : ends[i - 1];
        return std::string_view(text.data() + start, ends[i] - start);
    }
};

// A queue of batches in order, between two threads.
class BatchQueue {
public:
    void put(Batch* batch) {
        const std::lock_guard<std::mutex> lock(mutex_);
        slots_[(first_ + count_++) % kBatches] = batch;
        changed_.notify_all();
    }

    // The next batch, or null once stopped.
    Batch* take() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return stopped_ || count_ > 0; });
        if (count_ == 0) {
            return nullptr;
        }
        Batch* batch = slots_[first_];
        first_ = (first_ + 1) % kBatches;
        --count_;
        return batch;
    }

    void stop() {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Batch* slots_[kBatches] = {};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    bool stopped_ = false;
};

// The second thread: each batch's fields, until it is stopped.
void parseBatches(PolledRows& rows, BatchQueue& toParse, BatchQueue& parsed) {
    for (Batch* batch; (batch = toParse.take()) != nullptr; parsed.put(batch)) {
        batch->parsedCount = 0;
        batch->parseError.clear();
        if (batch->parsed.size() < batch->count) {
            try {
                batch->parsed.resize(batch->count);
            } catch (const std::exception& failure) {
                batch->parseError = std::string("cannot read it: ") + failure.what();
                continue;
            }
        }
        for (std::size_t i = 0; i < batch->count; ++i) {
            if (!rows.parse(batch->rows[i], batch->line(i), batch->parsed[i], batch->parseError)) {
                break;
            }
            ++batch->parsedCount;
        }
    }
}

// Stops and joins the second thread however this one ends.
class ParsingThread {
public:
    ParsingThread(BatchQueue& toParse, std::thread thread)
        : toParse_(toParse), thread_(std::move(thread)) {}
    ~ParsingThread() {
        toParse_.stop();
        thread_.join();
    }

private:
    BatchQueue& toParse_;
    std::thread thread_;
};

// The next rows' text into `batch`, row `row` next, up to a batch's worth.
void fill(LineReader& lines, long& row, std::size_t& read, uintmax_t rowsStart, Batch& batch) {
    batch.text.clear();
    batch.count = 0;
    batch.expectedRows = 0;
    batch.readError.clear();
    batch.last = false;
    std::string_view line;
    while (batch.count < kBatchRows) {
        const LineReader::Result result = lines.next(line);
        const long thisRow = row++;
        if (result == LineReader::kEnd ||
            (result != LineReader::kLine && readFailure(result, thisRow, batch.readError))) {
            batch.last = true;
            return;
        }
        if (isBlank(line)) {
            continue;
        }
        if (batch.ends.size() <= batch.count) {
            batch.ends.emplace_back();
            batch.rows.emplace_back();
        }
        batch.text.append(line);
        batch.ends[batch.count] = batch.text.size();
        batch.rows[batch.count++] = thisRow;
        if (++read == kJudgedRows) {
            batch.expectedRows = lines.expectedLines(rowsStart, kJudgedRows);
        }
    }
}

// The rows of a batch whose fields are read, judged in order; 1 when
// they are all well and more may follow, 0 at the end, -1 at an error.
int judge(const Batch& batch, PolledRows& rows, std::vector<RecordedSample>& samples,
          std::string& error) {
    if (batch.expectedRows > 0) {
        reserveRows(samples, batch.expectedRows);
        rows.reserve(batch.expectedRows);
    }
    for (std::size_t i = 0; i < batch.parsedCount; ++i) {
        if (!rows.take(batch.rows[i], batch.line(i), batch.parsed[i], samples, error)) {
            return -1;
        }
    }
    if (batch.parsedCount < batch.count || !batch.readError.empty()) {
        error = batch.parsedCount < batch.count ? batch.parseError : batch.readError;
        return -1;
    }
    return batch.last ? 0 : 1;
}

}  // namespace

bool readRows(LineReader& lines, long row, PolledRows& rows, std::vector<RecordedSample>& samples,
              std::string& error) {
    const uintmax_t rowsStart = lines.consumed();
    std::string_view line;
    for (LineReader::Result result; (result = lines.next(line)) != LineReader::kEnd; ++row) {
        if (result != LineReader::kLine && readFailure(result, row, error)) {
            return false;
        }
        if (isBlank(line)) {
            continue;
        }
        if (!rows.read(row, line, samples, error)) {
            return false;
        }
        if (samples.size() == kJudgedRows) {
            const std::size_t expected = lines.expectedLines(rowsStart, kJudgedRows);
            reserveRows(samples, expected);
            rows.reserve(expected);
        }
    }
    return true;
}

bool readRowsInPipeline(LineReader& lines, long firstRow, PolledRows& rows,
                        std::vector<RecordedSample>& samples, std::string& error) {
    // This thread reads the text and judges the rows; the second reads
    // their fields, a batch ahead, the costliest part.
    Batch batches[kBatches];
    BatchQueue toParse;
    BatchQueue parsed;
    std::thread thread;
    try {
        thread = std::thread(parseBatches, std::ref(rows), std::ref(toParse), std::ref(parsed));
    } catch (const std::system_error&) {
        // No second thread to be had: the same in this one.
        return readRows(lines, firstRow, rows, samples, error);
    }
    const ParsingThread parsing(toParse, std::move(thread));
    const uintmax_t rowsStart = lines.consumed();
    long row = firstRow;
    std::size_t read = 0;
    std::size_t sent = 0;
    std::size_t judged = 0;
    bool ended = false;
    while (true) {
        // Keep every batch busy: those judged go back to be filled.
        while (!ended && sent - judged < kBatches) {
            Batch& batch = batches[sent % kBatches];
            fill(lines, row, read, rowsStart, batch);
            ended = batch.last;
            toParse.put(&batch);
            ++sent;
        }
        const int verdict = judge(*parsed.take(), rows, samples, error);
        ++judged;
        if (verdict <= 0) {
            return verdict == 0;
        }
    }
}

}  // namespace runtime
