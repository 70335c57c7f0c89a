// Another program on the calendar store, through libecal alone (none of the program's code), to
// write and read events as any desktop calendar would:
//   calendarClient add TITLE START MINUTES   a timed event in the default calendar; says "added"
//   calendarClient list FROM TO              the titles of the occurrences in [FROM, TO), a line each
//   calendarClient write VEVENT              an event as iCalendar text, or, with a RECURRENCE-ID, that
//                                            one occurrence of its series changed; says "written"
// Times are seconds since 1970. Exits 1 when the store cannot be reached.
#include <libecal/libecal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

ECalClient* connectDefault()
{
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) {
        std::fprintf(stderr, "registry: %s\n", error->message);
        return nullptr;
    }
    ESource* source = e_source_registry_ref_default_calendar(registry);
    EClient* client = source ? e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error) : nullptr;
    if (!client)
        std::fprintf(stderr, "connect: %s\n", error ? error->message : "no default calendar");
    g_clear_error(&error);
    if (source)
        g_object_unref(source);
    g_object_unref(registry);
    return client ? E_CAL_CLIENT(client) : nullptr;
}

int add(ECalClient* client, const char* title, time_t start, long minutes)
{
    ICalComponent* event = i_cal_component_new_vevent();
    gchar* uid = e_util_generate_uid();
    i_cal_component_set_uid(event, uid);
    g_free(uid);
    i_cal_component_set_summary(event, title);
    ICalTimezone* utc = i_cal_timezone_get_utc_timezone();
    ICalTime* from = i_cal_time_new_from_timet_with_zone(start, FALSE, utc);
    ICalTime* to = i_cal_time_new_from_timet_with_zone(start + minutes * 60, FALSE, utc);
    i_cal_component_set_dtstart(event, from);
    i_cal_component_set_dtend(event, to);
    GError* error = nullptr;
    const gboolean saved = e_cal_client_create_object_sync(client, event, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
    if (!saved)
        std::fprintf(stderr, "add: %s\n", error->message);
    g_clear_error(&error);
    g_object_unref(from);
    g_object_unref(to);
    g_object_unref(event);
    if (saved)
        std::puts("added");
    return saved ? 0 : 1;
}

int write(ECalClient* client, const char* text)
{
    ICalComponent* event = i_cal_component_new_from_string(text);
    if (!event)
        return 1;
    GError* error = nullptr;
    ICalTime* occurrence = i_cal_component_get_recurrenceid(event);
    const bool series = occurrence && !i_cal_time_is_null_time(occurrence);
    const gboolean written = series
        ? e_cal_client_modify_object_sync(client, event, E_CAL_OBJ_MOD_THIS, E_CAL_OPERATION_FLAG_NONE, nullptr, &error)
        : e_cal_client_create_object_sync(client, event, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
    if (!written)
        std::fprintf(stderr, "write: %s\n", error->message);
    g_clear_error(&error);
    if (occurrence)
        g_object_unref(occurrence);
    g_object_unref(event);
    if (written)
        std::puts("written");
    return written ? 0 : 1;
}

gboolean print(ICalComponent* component, ICalTime*, ICalTime*, gpointer, GCancellable*, GError**)
{
    const char* summary = i_cal_component_get_summary(component);
    std::puts(summary ? summary : "");
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    const bool adding = argc == 5 && std::strcmp(argv[1], "add") == 0;
    const bool listing = argc == 4 && std::strcmp(argv[1], "list") == 0;
    const bool writing = argc == 3 && std::strcmp(argv[1], "write") == 0;
    if (!adding && !listing && !writing)
        return 2;
    ECalClient* client = connectDefault();
    if (!client)
        return 1;
    int status = 0;
    if (adding)
        status = add(client, argv[2], time_t(std::atoll(argv[3])), std::atol(argv[4]));
    else if (writing)
        status = write(client, argv[2]);
    else
        e_cal_client_generate_instances_sync(client, time_t(std::atoll(argv[2])), time_t(std::atoll(argv[3])), nullptr, print, nullptr);
    g_object_unref(client);
    return status;
}
