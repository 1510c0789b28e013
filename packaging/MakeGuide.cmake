# Turns README.md into the HTML guide that "User Guide" opens: cmake -DCMARK=... -DINPUT=README.md
# -DOUTPUT=README.html -P MakeGuide.cmake. The pictures stay beside it, as docs/pictures.
execute_process(COMMAND ${CMARK} --extension table --extension autolink --validate-utf8 ${INPUT}
                OUTPUT_VARIABLE body COMMAND_ERROR_IS_FATAL ANY)
string(CONCAT page
       "<!DOCTYPE html>\n"
       "<html lang=\"en\">\n"
       "<head>\n"
       "<meta charset=\"utf-8\">\n"
       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
       "<title>Tessaview and Obsforge</title>\n"
       "<style>\n"
       "body { max-width: 60em; margin: 1em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.4; }\n"
       "img { max-width: 100%; height: auto; }\n"
       "pre, code { background: #f2f2f2; }\n"
       "pre { padding: 0.5em; overflow-x: auto; }\n"
       "table { border-collapse: collapse; }\n"
       "td, th { border: 1px solid #ccc; padding: 0.3em; vertical-align: top; }\n"
       "</style>\n"
       "</head>\n"
       "<body>\n"
       "${body}"
       "</body>\n"
       "</html>\n")
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
