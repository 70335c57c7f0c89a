#pragma once

// Writes a home folder of realistic agent logs for the usage benchmarks: Claude Code sessions
// whose replies repeat their usage on every content line, with long tool inputs and outputs
// full of escapes; Codex sessions with running token totals; many days of history; and some
// files whose last line is cut short, as while an agent is writing.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <random>
#include <sys/stat.h>

namespace AgentLogs {

inline void touch(const QString& path, const QDateTime& when)
{
    const timespec at{when.toSecsSinceEpoch(), 0};
    const timespec times[2] = {at, at};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

class Generator {
public:
    explicit Generator(unsigned seed = 7) : random_(seed) {}

    // Source-like text of about `bytes` with quotes, backslashes, tabs and line breaks escaped.
    QByteArray escapedText(int bytes)
    {
        static const char* const pieces[] = {"int main() {", "\\n", "    return 0;", "\\\"quoted\\\"", "\\t",
            "path\\\\to\\\\file", "const auto x = y + z;", " // comment", "ёжик", "\\u001b[0m", "for (auto& i : v)"};
        QByteArray text;
        while (text.size() < bytes)
            text += pieces[random_() % std::size(pieces)];
        return text;
    }

    QByteArray stamp(const QDateTime& at) const
    {
        return at.toUTC().toString("yyyy-MM-ddThh:mm:ss.zzzZ").toLatin1();
    }

    // One reply of the model: `parts` content lines, each repeating the reply's usage.
    QByteArray claudeReply(const QDateTime& at, int parts, int toolBytes)
    {
        const QByteArray id = "msg_" + QByteArray::number(quint64(random_()));
        const QByteArray request = "req_" + QByteArray::number(quint64(random_()));
        const QByteArray usage = R"({"input_tokens":)" + QByteArray::number(random_() % 4000) + R"(,"cache_creation_input_tokens":)"
            + QByteArray::number(random_() % 9000) + R"(,"cache_read_input_tokens":)" + QByteArray::number(random_() % 90000)
            + R"(,"output_tokens":)" + QByteArray::number(random_() % 2000) + R"(,"service_tier":"standard"})";
        QByteArray lines;
        for (int part = 0; part < parts; ++part) {
            const QByteArray content = part + 1 < parts
                ? QByteArray(R"([{"type":"text","text":")" + escapedText(200) + R"("}])")
                : QByteArray(R"([{"type":"tool_use","id":"toolu_1","name":"Write","input":{"file_path":"/home/ann/site/a.cpp","content":")"
                    + escapedText(toolBytes) + R"("}}])");
            lines += R"({"parentUuid":"0d3c","isSidechain":false,"userType":"external","cwd":"/home/ann/site","sessionId":"5e1f","version":"1.0.51","gitBranch":"main","message":{"id":")"
                + id + R"(","type":"message","role":"assistant","model":"claude-sonnet","content":)" + content
                + R"(,"stop_reason":null,"usage":)" + usage + R"(},"requestId":")" + request
                + R"(","type":"assistant","uuid":"a1b2","timestamp":")" + stamp(at) + "\"}\n";
        }
        return lines;
    }

    // A tool's output handed back to the model: long, and without usage.
    QByteArray claudeToolResult(const QDateTime& at, int bytes)
    {
        return R"({"parentUuid":"a1b2","isSidechain":false,"userType":"external","cwd":"/home/ann/site","sessionId":"5e1f","type":"user","message":{"role":"user","content":[{"tool_use_id":"toolu_1","type":"tool_result","content":")"
            + escapedText(bytes) + R"("}]},"uuid":"c3d4","timestamp":")" + stamp(at) + R"(","toolUseResult":{"stdout":"ok"}})" "\n";
    }

    // A Claude Code session of about `bytes`, its lines spread over the hours before `end`.
    QByteArray claudeSession(const QDateTime& end, qint64 bytes)
    {
        QByteArray text;
        QDateTime at = end.addSecs(-3600 * 3);
        while (text.size() < bytes) {
            at = at.addSecs(20);
            text += claudeReply(at, 1 + int(random_() % 3), 2000 + int(random_() % 40000));
            text += claudeToolResult(at.addSecs(2), 1000 + int(random_() % 50000));
        }
        return text;
    }

    QByteArray codexSession(const QDateTime& end, qint64 bytes)
    {
        QByteArray text = R"({"timestamp":")" + stamp(end.addSecs(-7200)) + R"(","type":"session_meta","payload":{"id":"s1","cwd":"/home/ann/ledger"}})" "\n";
        QDateTime at = end.addSecs(-7200);
        qint64 input = 0, output = 0;
        while (text.size() < bytes) {
            at = at.addSecs(15);
            text += R"({"timestamp":")" + stamp(at) + R"(","type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":")"
                + escapedText(500 + int(random_() % 4000)) + "\"}]}}\n";
            input += random_() % 3000;
            output += random_() % 800;
            text += R"({"timestamp":")" + stamp(at) + R"(","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":)"
                + QByteArray::number(input) + R"(,"cached_input_tokens":0,"output_tokens":)" + QByteArray::number(output)
                + R"(,"total_tokens":0},"last_token_usage":{"input_tokens":1,"output_tokens":1}}}})" "\n";
        }
        return text;
    }

    // Writes a file dated `when`; one in `cutEvery` loses the end of its last line.
    void write(const QString& path, QByteArray text, const QDateTime& when, int cutEvery = 5)
    {
        QDir().mkpath(path.left(path.lastIndexOf('/')));
        if (cutEvery > 0 && random_() % cutEvery == 0)
            text.chop(1 + int(random_() % 200));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        file.close();
        touch(path, when);
    }

    // `todayFiles` Claude sessions (and a quarter as many Codex ones) of about `fileBytes`
    // written today, and `historyDays` days of older sessions before them.
    qint64 home(const QString& root, int todayFiles, qint64 fileBytes, int historyDays)
    {
        const QDateTime now = QDateTime::currentDateTime();
        qint64 written = 0;
        for (int i = 0; i < todayFiles; ++i) {
            const QString project = root + "/.claude/projects/-home-ann-project" + QString::number(i % 12);
            const QByteArray text = claudeSession(now, fileBytes);
            written += text.size();
            write(project + "/session" + QString::number(i) + ".jsonl", text, now);
            if (i % 4 == 0) {
                const QByteArray codex = codexSession(now, fileBytes / 2);
                written += codex.size();
                write(root + "/.codex/sessions/2026/today/rollout" + QString::number(i) + ".jsonl", codex, now);
            }
        }
        for (int day = 1; day <= historyDays; ++day) {
            const QDateTime then = now.addDays(-day);
            write(root + "/.claude/projects/-home-ann-old/day" + QString::number(day) + ".jsonl", claudeSession(then, 64 * 1024), then);
            write(root + "/.codex/sessions/old/day" + QString::number(day) + ".jsonl", codexSession(then, 32 * 1024), then);
        }
        return written;
    }

private:
    std::mt19937_64 random_;
};

} // namespace AgentLogs
