quill_sources(quillmere_core
)
